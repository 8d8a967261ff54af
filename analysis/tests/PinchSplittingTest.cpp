#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "components/PinchSplitting.hpp"

using namespace chromosome_analyze;

namespace {

constexpr int kRodWidth = 10;
constexpr double kMinPartArea = 50.0;
// A whole chromosome's arm, not a chromatid's: over half a typical width of 10.
constexpr double kMinArmWidth = 5.5;

// A rod from x = 8 to x = 40 and one from `secondStart` to 85, along y = 20, drawn with round tips.
cv::Mat twoRods(int secondStart)
{
    cv::Mat mask = cv::Mat::zeros(40, 100, CV_8UC1);
    cv::line(mask, {8, 20}, {40, 20}, cv::Scalar(255), kRodWidth);
    cv::line(mask, {secondStart, 20}, {85, 20}, cv::Scalar(255), kRodWidth);
    return mask;
}

// One rod with a shallow waist, as a centromere narrows it.
cv::Mat rodWithAWaist()
{
    cv::Mat mask = cv::Mat::zeros(40, 100, CV_8UC1);
    cv::line(mask, {8, 20}, {85, 20}, cv::Scalar(255), kRodWidth + 2);
    cv::circle(mask, {46, 13}, 3, cv::Scalar(0), -1);
    cv::circle(mask, {46, 27}, 3, cv::Scalar(0), -1);
    return mask;
}

// A rod 10 high along y = 15-24 from x = 8 to `barEnd`, and a second 13 wide standing below it
// from x = 40 to 52, down to y = `stemEnd`.
cv::Mat barWithStem(int barEnd, int stemEnd)
{
    cv::Mat mask = cv::Mat::zeros(70, 100, CV_8UC1);
    cv::rectangle(mask, {8, 15}, {barEnd, 24}, cv::Scalar(255), cv::FILLED);
    cv::rectangle(mask, {40, 25}, {52, stemEnd}, cv::Scalar(255), cv::FILLED);
    return mask;
}

// A second rod standing on the first's side at x = 46, its tip touching: a T. The second is wider
// than the first, so that the corners beside its tip lie further apart than two rounded tips
// touching do.
cv::Mat tipAgainstSide() { return barWithStem(85, 64); }

// One rod bent at a right angle, an L: a single notch on the inner side.
cv::Mat bentRod() { return barWithStem(52, 64); }

// A rod with a short stub on its side, as a halo's bulge or a chromatid lying apart: it does not
// reach away as a chromosome does.
cv::Mat rodWithAStub() { return barWithStem(85, 34); }

// Two rods drawn 10 wide crossing at their middles, the second turned `degrees` from the first;
// drawn `armWidth` wide instead for arms as narrow as chromatids (1 draws them 3 pixels wide).
cv::Mat crossing(double degrees, int armWidth = kRodWidth)
{
    cv::Mat mask = cv::Mat::zeros(100, 100, CV_8UC1);
    const cv::Point2d centre(50, 50);
    for (const double angle : {0.0, degrees}) {
        const double radians = angle * CV_PI / 180.0;
        const cv::Point2d half = 35.0 * cv::Point2d(std::cos(radians), std::sin(radians));
        cv::line(mask, centre - half, centre + half, cv::Scalar(255), armWidth);
    }
    return mask;
}

} // namespace

TEST(PinchSplitting, TwoRoundedTipsTouchingAreCutAndOneRodIsNot)
{
    const struct {
        const char* name;
        cv::Mat mask;
        std::size_t parts;
    } cases[] = {
        {"two rods tip to tip", twoRods(51), 2},
        {"one straight rod", twoRods(40), 1},
        {"one rod narrowed at its centromere", rodWithAWaist(), 1},
        {"a tip against another's side", tipAgainstSide(), 2},
        {"one rod bent at a right angle", bentRod(), 1},
        {"a rod with a short stub on its side", rodWithAStub(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<cv::Mat> parts = splitAtPinch(c.mask, kRodWidth, kMinPartArea);
        ASSERT_EQ(parts.size(), c.parts);
        if (c.parts < 2)
            continue;
        // Each rod is one part, and the parts keep the mask's pixels, apart at most from the cut.
        EXPECT_EQ(cv::countNonZero(parts[0] & parts[1]), 0);
        EXPECT_LE(cv::countNonZero(c.mask) - cv::countNonZero(parts[0] | parts[1]), 3);
        for (const cv::Mat& part : parts)
            EXPECT_GT(cv::countNonZero(part), 0.3 * cv::countNonZero(c.mask));
    }
}

TEST(PinchSplitting, NoPartSmallerThanTheLeast)
{
    // A pinch that would leave a part under the least area leaves the mask whole.
    const cv::Mat mask = twoRods(51);
    EXPECT_EQ(splitAtPinch(mask, kRodWidth, static_cast<double>(cv::countNonZero(mask))).size(), 1U);
}

TEST(PinchSplitting, TwoRodsCrossingAreCutAlongBoth)
{
    const struct {
        const char* name;
        cv::Mat mask;
        std::size_t rods;
    } cases[] = {
        {"crossing at a right angle", crossing(90.0), 2},
        {"crossing at 50 degrees", crossing(50.0), 2},
        {"arms as narrow as chromatids", crossing(90.0, 1), 0},
        {"one straight rod", crossing(0.0), 0},
        {"a tip against another's side", tipAgainstSide(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<cv::Mat> rods = splitAtCrossing(c.mask, kRodWidth, kMinArmWidth);
        ASSERT_EQ(rods.size(), c.rods);
        if (c.rods == 0)
            continue;
        // Both rods hold the crossing, and between them every pixel of the mask.
        EXPECT_EQ(rods[0].at<uchar>(50, 50), 255);
        EXPECT_EQ(rods[1].at<uchar>(50, 50), 255);
        EXPECT_EQ(cv::countNonZero(c.mask & ~(rods[0] | rods[1])), 0);
        // Each is one rod: its far ends are those of one of the drawn rods.
        for (const cv::Mat& rod : rods) {
            EXPECT_GT(cv::countNonZero(rod), 0.4 * cv::countNonZero(c.mask));
            EXPECT_LT(cv::countNonZero(rod), 0.65 * cv::countNonZero(c.mask));
        }
        EXPECT_EQ(rods[0].at<uchar>(50, 84) == 255, rods[0].at<uchar>(50, 16) == 255);
    }
}
