#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include <bendline/Interpolation.hpp>

// A traced chromosome axis: a pixel chain whose direction drifts with a slowly changing
// curvature, so that axes bend, wiggle and sometimes curl. Same seed, same axis everywhere
// (mt19937's output is fixed by the standard; the scaling to [0, 1) is ours).
inline std::vector<cv::Point> tracedAxis(std::mt19937& random, int length)
{
    constexpr double kCurvatureNoise = 0.02;
    constexpr double kCurvatureDamping = 0.98;
    constexpr double kFullTurn = 6.283185307179586;
    constexpr double kStart = 1000.0;
    const auto uniform = [&random] { return random() / 4294967296.0; };
    double x = kStart;
    double y = kStart;
    double direction = kFullTurn * uniform();
    double curvature = 0.0;
    std::vector<cv::Point> axis;
    while (static_cast<int>(axis.size()) < length) {
        curvature = kCurvatureDamping * (curvature + kCurvatureNoise * (uniform() - 0.5));
        direction += curvature;
        x += std::cos(direction);
        y += std::sin(direction);
        const cv::Point pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        if (axis.empty() || axis.back() != pixel)
            axis.push_back(pixel);
    }
    return axis;
}

/// A traced axis fitted as getPoints fits it: its sample points, their parameters and slopes.
struct TracedFit {
    std::vector<cv::Point> axis;
    std::vector<cv::Point> samples;
    int span = 0; // index of the last sample point less that of the first
    std::vector<double> tValues;
    std::vector<double> tSteps;
    cv::Mat slopes;
    int status = 0; // of parametricCurve
};

inline TracedFit fitOf(std::vector<cv::Point> axis)
{
    TracedFit fit;
    fit.axis = std::move(axis);
    Interpolation interpolation(fit.axis);
    std::vector<int> sampleIndex;
    interpolation.getSamplePointsIndex(sampleIndex);
    for (const int index : sampleIndex)
        fit.samples.push_back(fit.axis[static_cast<std::size_t>(index)]);
    fit.span = sampleIndex.empty() ? 0 : sampleIndex.back() - sampleIndex.front();
    fit.status = interpolation.parametricCurve(fit.samples, fit.tValues, fit.tSteps, fit.slopes);
    return fit;
}

/// Calls `check(fit, name)` for each of 3000 traced, bending axes of 19 to 818 points (4 to 117
/// knots), the same ones on every run.
template <class Check> void forEachTracedFit(Check check)
{
    constexpr int kAxes = 3000;
    constexpr int kShortest = 19; // the shortest axis that gets a fitted curve
    constexpr int kLengthRange = 800;
    std::mt19937 random(20261222);
    for (int a = 0; a < kAxes; ++a) {
        const int length = kShortest + static_cast<int>(random() % kLengthRange);
        check(fitOf(tracedAxis(random, length)),
              "axis " + std::to_string(a) + ", " + std::to_string(length) + " points");
    }
}
