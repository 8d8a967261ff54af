#include <gtest/gtest.h>

#include "mask/DimPartJoining.hpp"

using namespace chromosome_analyze;

// Seeds (9) and dim pixels (5) above levels 7 and 3: the dim run between the two left seed
// parts touches both and stays out, the dim pixel touching the right part only at a corner
// joins it, the lone dim pixel is a speck; 2 is below both levels.
TEST(DimPartJoining, DimRegionsJoinTheOneSeedPartTheyTouch)
{
    const cv::Mat signal = (cv::Mat_<uchar>(4, 9) << //
                                9,
                            5, 5, 9, 0, 0, 0, 9, 9,    //
                            9, 0, 0, 9, 0, 0, 0, 9, 9, //
                            2, 0, 0, 0, 0, 0, 5, 0, 0, //
                            0, 0, 5, 0, 0, 0, 0, 0, 0);
    const cv::Mat expected = (cv::Mat_<uchar>(4, 9) << //
                                  255,
                              0, 0, 255, 0, 0, 0, 255, 255,      //
                              255, 0, 0, 255, 0, 0, 0, 255, 255, //
                              0, 0, 0, 0, 0, 0, 255, 0, 0,       //
                              0, 0, 0, 0, 0, 0, 0, 0, 0);
    cv::Mat mask(signal.size(), CV_8UC1, cv::Scalar(7));
    markSeedsWithTheirDimParts(signal, {7, 3}, mask);
    EXPECT_EQ(cv::countNonZero(mask != expected), 0) << mask;
}
