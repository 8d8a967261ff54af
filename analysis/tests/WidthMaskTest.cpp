#include <gtest/gtest.h>

#include "measurement/WidthMask.hpp"

using namespace chromosome_analyze;

namespace {

// A chromosome of four pixels (100, 120, 150, 200) in a background of six 10s, a 20 and a 30.
const cv::Mat kInk = (cv::Mat_<uchar>(3, 4) << 10, 10, 10, 10, //
                      10, 200, 100, 10,                        //
                      20, 150, 120, 30);
const cv::Mat kMask = (cv::Mat_<uchar>(3, 4) << 0, 0, 0, 0, //
                       0, 255, 255, 0,                      //
                       0, 255, 255, 0);

} // namespace

TEST(WidthMask, ContrastLevelRunsFromTheBackgroundMedianToTheChromosomesTypicalInk)
{
    // Background: the median of the eight outside, 10; typical: the 0.9 quantile inside, the
    // third of the four sorted, 150.
    EXPECT_EQ(contrastLevel(kInk, kMask, 0.5), 80.0);
    EXPECT_EQ(contrastLevel(kInk, kMask, 0.0), 10.0);
    // Dark on light there is no contrast up to the chromosome; without an outside no background.
    EXPECT_EQ(contrastLevel(255 - kInk, kMask, 0.5), std::nullopt);
    EXPECT_EQ(contrastLevel(kInk, cv::Mat(kMask.size(), CV_8UC1, cv::Scalar(255)), 0.5), std::nullopt);
}

TEST(WidthMask, BrightOnDarkComparesTheMediansInsideAndOutside)
{
    EXPECT_TRUE(isBrightOnDark(kInk, kMask));
    EXPECT_FALSE(isBrightOnDark(255 - kInk, kMask));
    EXPECT_FALSE(isBrightOnDark(kInk, cv::Mat(kMask.size(), CV_8UC1, cv::Scalar(255))));
}
