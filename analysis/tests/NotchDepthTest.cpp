#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "components/NotchDepth.hpp"

using namespace chromosome_analyze;

namespace {

// A 12 x 9 block whose top edge has a slot 2 px wide and 3 deep at x = 5..6: the slot's floor
// lies 3 px below the hull of the pixels around it, a flat stretch of the edge none.
cv::Mat_<uchar> slottedBlock()
{
    cv::Mat_<uchar> mask(11, 14, uchar(0));
    mask(cv::Rect(1, 1, 12, 9)).setTo(255);
    mask(cv::Rect(5, 1, 2, 3)).setTo(0);
    return mask;
}

} // namespace

TEST(NotchDepth, ReadsHowFarTheOutlineDipsBelowTheHullAround)
{
    const cv::Mat_<uchar> mask = slottedBlock();
    EXPECT_DOUBLE_EQ(notchDepthAt(mask, {5, 4}, 5.0), 3.0);
    EXPECT_DOUBLE_EQ(notchDepthAt(mask, {10, 1}, 5.0), 0.0);
    // The pixels within the radius only: at 1 px the slot's rims are out of reach, so its floor
    // lies on the hull.
    EXPECT_DOUBLE_EQ(notchDepthAt(mask, {5, 4}, 1.0), 0.0);
}
