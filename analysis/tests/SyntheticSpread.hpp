#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Synthetic bright-on-dark spreads for the tests of the analysis and of the program.
namespace synthetic_spread {

constexpr int kWidth = 10;         // chromosome width, in pixels
constexpr double kBackground = 20; // ink outside the chromosomes
constexpr double kEdge = 60;       // ink at a chromosome's outline
constexpr double kPeak = 220;      // ink along a chromosome's middle

struct Bar {
    cv::Point from;
    cv::Point to;
};

// A bright-on-dark spread: every bar is a chromosome, brightest along its middle and fading
// towards the outline, as a stained chromosome is; where bars meet, the brighter one shows. The
// mask is the union of the shapes drawn, so chromosomes that touch are one component of it.
class Spread {
public:
    explicit Spread(cv::Size size) : ink_(size, CV_8UC1, cv::Scalar(kBackground)), mask_(cv::Mat::zeros(size, CV_8UC1))
    {
    }

    cv::Mat add(Bar bar)
    {
        cv::Mat shape = cv::Mat::zeros(ink_.size(), CV_8UC1);
        cv::line(shape, bar.from, bar.to, cv::Scalar(255), kWidth);
        cv::Mat distance;
        cv::distanceTransform(shape, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::Mat profile = kEdge + (kPeak - kEdge) * cv::min(distance / (kWidth / 2.0), 1.0);
        profile.convertTo(profile, CV_8UC1);
        profile.copyTo(ink_, shape & (profile > ink_));
        mask_ |= shape;
        return shape;
    }

    void addDisc(cv::Point centre, int radius)
    {
        cv::circle(ink_, centre, radius, cv::Scalar(kPeak), cv::FILLED);
        cv::circle(mask_, centre, radius, cv::Scalar(255), cv::FILLED);
    }

    // Faint stain over `area`, drawn before the chromosomes it lies under.
    void addHalo(cv::Rect area, double level)
    {
        ink_(area).setTo(cv::Scalar(level));
        mask_(area).setTo(cv::Scalar(255));
    }

    // The typical chromosomes the figures are relative to: a row of single bars along the top.
    void addSingles(int count)
    {
        for (int i = 0; i < count; ++i)
            add({{20 + 30 * i, 15}, {20 + 30 * i, 55}});
    }

    const cv::Mat& ink() const { return ink_; }
    const cv::Mat& mask() const { return mask_; }

private:
    cv::Mat ink_;
    cv::Mat mask_;
};

/// How many single bars addSingles draws in the tests that need a spread's typical chromosome.
constexpr int kSingles = 8;

} // namespace synthetic_spread
