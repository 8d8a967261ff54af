/*
 * Checks on small hand-written matrices that findComponents drops a one-pixel speck and fills a
 * hole, and that cropWithBorder pads a crop reaching outside the image.
 */
#include <gtest/gtest.h>

#include "components/Components.hpp"

using namespace chromosome_analyze;

TEST(Components, SpecksAreDroppedAndHolesFilled)
{
    // A 5x5 ring (hole in the middle), a lone speck at the bottom right.
    // clang-format off
    const cv::Mat mask = (cv::Mat_<uchar>(7, 8) << 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 9, 9, 9, 9, 9, 0, 0,
                                                   0, 9, 0, 0, 0, 9, 0, 0,
                                                   0, 9, 0, 0, 0, 9, 0, 0,
                                                   0, 9, 9, 9, 9, 9, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 9);
    // clang-format on
    const std::vector<Component> components = findComponents(mask, 2);
    // Stops the test on a wrong count, since the lines below index components[0].
    ASSERT_EQ(components.size(), 1U);
    EXPECT_EQ(components[0].bbox, cv::Rect(1, 1, 5, 4));
    // The ring sets 5 + 2 + 2 + 5 = 14 pixels around 6 zeros, so 20 means the hole was filled.
    EXPECT_EQ(cv::countNonZero(components[0].mask), 20);
}

TEST(Components, CropReachingPastTheEdgeIsPadded)
{
    const cv::Mat image = (cv::Mat_<uchar>(2, 2) << 1, 2, 3, 4);
    const cv::Mat crop = cropWithBorder(image, cv::Rect(-1, 0, 3, 2), cv::BORDER_CONSTANT);
    // Column -1 lies outside the image, so each row starts with a padded 0.
    const cv::Mat expected = (cv::Mat_<uchar>(2, 3) << 0, 1, 2, 0, 3, 4);
    EXPECT_EQ(cv::countNonZero(crop != expected), 0);
}
