/*
 * Checks line ends, fork branches and spur pruning on one small Y-shaped skeleton whose arm
 * lengths can be worked out by hand. Both tests build the same Y, so the lengths measured in the
 * first explain which arm the second loses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "skeleton/SkeletonBranches.hpp"
#include "skeleton/SpurPruning.hpp"

using namespace chromosome_analyze;

namespace {

// A one-pixel-wide Y: a stem up column 5 from row 12 to the fork at (5, 6), a long arm to the
// top left (0, 1) and a short one to the right ending at (7, 4).
cv::Mat ySkeleton()
{
    cv::Mat skeleton = cv::Mat::zeros(14, 10, CV_8UC1);
    for (int y = 6; y <= 12; ++y)
        skeleton.at<uchar>(y, 5) = 255;
    for (int i = 1; i <= 5; ++i)
        skeleton.at<uchar>(6 - i, 5 - i) = 255;
    skeleton.at<uchar>(5, 6) = 255;
    skeleton.at<uchar>(4, 7) = 255;
    return skeleton;
}

} // namespace

TEST(SkeletonBranches, EveryEndLeadsToTheForkFromTheForkOut)
{
    const cv::Mat skeleton = ySkeleton();
    EXPECT_EQ(lineEnds(skeleton), (std::vector<cv::Point>{{0, 1}, {7, 4}, {5, 12}}));
    const std::vector<Branch> branches = forkBranches(skeleton);
    ASSERT_EQ(branches.size(), 3U);
    for (const Branch& branch : branches)
        EXPECT_EQ(branch.front(), cv::Point(5, 6)) << "a branch starts where it left the fork";
    // Sorted, so that the test does not depend on the order in which the branches come.
    std::vector<double> lengths;
    for (const Branch& branch : branches)
        lengths.push_back(branchLength(branch));
    std::sort(lengths.begin(), lengths.end());
    // Steps count from the fork pixel: two diagonal ones to (7, 4) give 2.83, six straight ones
    // down the stem 6, five diagonal ones to (0, 1) 7.07.
    EXPECT_NEAR(lengths[0], 2.0 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(lengths[1], 6.0, 1e-9);
    EXPECT_NEAR(lengths[2], 5.0 * std::sqrt(2.0), 1e-9);
}

TEST(SkeletonBranches, PruningTakesOnlyTheSpursShorterThanTheLength)
{
    const cv::Mat skeleton = ySkeleton();
    // A deep copy, since a plain cv::Mat copy would share its pixels and change along with the
    // skeleton.
    const cv::Mat before = skeleton.clone();
    const cv::Mat pruned = pruneSpurs(skeleton, 3.0);
    EXPECT_EQ(cv::countNonZero(skeleton != before), 0) << "the skeleton itself is left as it was";
    // Of the three arms only the 2.83 one is below 3, and it loses (6, 5) and (7, 4).
    EXPECT_EQ(cv::countNonZero(skeleton) - cv::countNonZero(pruned), 2);
    EXPECT_EQ(pruned.at<uchar>(4, 7), 0);
    EXPECT_EQ(pruned.at<uchar>(6, 5), 255) << "the fork pixel stays";
    EXPECT_EQ(cv::countNonZero(pruneSpurs(skeleton, 1.0) != skeleton), 0) << "nothing is shorter than 1";
    EXPECT_TRUE(lineEnds(cv::Mat::zeros(3, 3, CV_8UC1)).empty());
}
