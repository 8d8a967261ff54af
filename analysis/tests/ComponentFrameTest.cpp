/*
 * Checks that ComponentFrame sets a component's mask into a padded frame, and that it derives
 * distance map, shape and skeletons from it without repeating work. The first test follows one
 * small component through the change of coordinates; the second reads the stage counters around
 * repeated calls.
 */
#include <gtest/gtest.h>

#include "ComponentFrame.hpp"
#include "StageCounts.hpp"

using namespace chromosome_analyze;

namespace {

// A 3 x 4 component at (10, 20) in the image, with one corner cut.
Component corneredComponent()
{
    // The cut corner leaves 11 of 12 pixels and makes the mask asymmetric, so a shifted or
    // mirrored copy would not match it.
    const cv::Mat mask = (cv::Mat_<uchar>(3, 4) << 255, 255, 255, 0, //
                          255, 255, 255, 255,                        //
                          255, 255, 255, 255);
    return {1, cv::Rect(10, 20, 4, 3), mask};
}

} // namespace

TEST(ComponentFrame, PadsTheMaskAndPlacesItsOrigin)
{
    const ComponentFrame frame(corneredComponent());
    // The image position of the frame's pixel (0, 0); adding it to a point in the frame gives the
    // point in the image.
    EXPECT_EQ(frame.origin(), cv::Point(10 - kFramePadding, 20 - kFramePadding));
    ASSERT_EQ(frame.mask().size(), cv::Size(4 + 2 * kFramePadding, 3 + 2 * kFramePadding));
    EXPECT_EQ(cv::countNonZero(frame.mask()), 11);
    EXPECT_EQ(cv::countNonZero(frame.mask()(frame.bboxInFrame()) != corneredComponent().mask), 0);
    // The padding is background, so the outline's pixels are 1 from it.
    EXPECT_FLOAT_EQ(frame.distances()(kFramePadding, kFramePadding), 1.0F);
    EXPECT_FLOAT_EQ(frame.distances()(0, 0), 0.0F);
    EXPECT_DOUBLE_EQ(frame.shape().area, 11.0);
}

TEST(ComponentFrame, ComputesEachStageOnceAndKeepsIt)
{
    const ComponentFrame frame(corneredComponent());
    // Taken after construction, so the differences of 1 also show that the stages run on demand
    // and not in the constructor.
    const StageCounts before = stageCounts();
    const cv::Mat_<float>& distances = frame.distances();
    frame.shape();
    const cv::Mat& skeleton = frame.skeleton();
    // Pruning has to start from the kept skeleton: a thinning of its own would raise the count to
    // 2.
    frame.prunedSkeleton(1.0);
    frame.prunedSkeleton(1.0);
    // Equal addresses mean the same object comes back, so a reference taken earlier still refers
    // to the current map.
    EXPECT_EQ(&frame.distances(), &distances);
    EXPECT_EQ(&frame.skeleton(), &skeleton);
    const StageCounts after = stageCounts();
    EXPECT_EQ(after.thinnings - before.thinnings, 1);
    EXPECT_EQ(after.distanceMaps - before.distanceMaps, 1);
}
