#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "mask/OtsuSplit.hpp"

using namespace chromosome_analyze;

namespace {

// Two levels, `lightShare` of the pixels at `light`, with uniform noise of `noise` either way.
cv::Mat twoLevels(int light, int dark, double lightShare, int noise, unsigned seed)
{
    cv::Mat image(61, 83, CV_8UC1, cv::Scalar(dark));
    image.rowRange(0, static_cast<int>(lightShare * image.rows)).setTo(light);
    if (noise > 0) {
        cv::Mat spread(image.size(), CV_16SC1);
        cv::theRNG().state = seed;
        cv::randu(spread, -noise, noise + 1);
        cv::Mat noisy;
        cv::add(image, spread, noisy, cv::noArray(), CV_8UC1);
        return noisy;
    }
    return image;
}

} // namespace

// The split read from the counts is the threshold OpenCV's Otsu picks on the image itself:
// flat frames, two clean levels, noisy and lopsided classes, uniform noise, a single pixel.
TEST(OtsuSplit, SameAsOpenCvOnTheImage)
{
    cv::Mat uniform(97, 131, CV_8UC1);
    cv::theRNG().state = 3;
    cv::randu(uniform, 0, 256);
    const cv::Mat images[] = {cv::Mat(5, 7, CV_8UC1, cv::Scalar(0)),   cv::Mat(5, 7, CV_8UC1, cv::Scalar(255)),
                              cv::Mat(1, 1, CV_8UC1, cv::Scalar(90)),  twoLevels(200, 40, 0.5, 0, 1),
                              twoLevels(1, 0, 0.3, 0, 1),              twoLevels(230, 60, 0.1, 12, 2),
                              twoLevels(180, 150, 0.9, 20, 3),         twoLevels(255, 0, 0.02, 40, 4),
                              uniform};
    for (const cv::Mat& image : images) {
        cv::Mat thresholded;
        const double expected = cv::threshold(image, thresholded, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        EXPECT_EQ(otsuSplit(countLevels(image)), static_cast<int>(expected)) << image.size;
    }
}

// A view five pixels wide: a group of four and one left over in every row, and rows apart.
TEST(OtsuSplit, CountsEveryPixelOfAView)
{
    cv::Mat image(4, 7, CV_8UC1, cv::Scalar(9));
    image(cv::Rect(1, 1, 3, 2)).setTo(200);
    image(cv::Rect(5, 0, 1, 3)).setTo(201);
    const LevelCounts counts = countLevels(image(cv::Rect(1, 0, 5, 3)));
    EXPECT_EQ(counts[9], 6U);
    EXPECT_EQ(counts[200], 6U);
    EXPECT_EQ(counts[201], 3U);
}
