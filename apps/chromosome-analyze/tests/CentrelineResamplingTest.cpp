/*
 * Checks the way from a mask and a traced axis to an upright chromosome image, on shapes drawn to
 * known sizes. centrelineThrough carries the axis on to the outline, and resampleAlong then makes
 * one output row of each centreline point, with kColumnsPerPixel columns to a pixel of width. An
 * axis that is too short or outside the frame gives empty results. The last test covers the
 * brightness level used to narrow a mask, and which way round the contrast is.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "measurement/CentrelineResampling.hpp"
#include "measurement/WidthMask.hpp"

using namespace chromosome_analyze;

namespace {

// A bar `width` px wide from `from` to `to` (its axis ends), square-ended, as a mask.
cv::Mat barMask(cv::Size size, cv::Point from, cv::Point to, int width)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    const cv::Point2f centre((from.x + to.x) / 2.0F, (from.y + to.y) / 2.0F);
    const float length = static_cast<float>(std::hypot(to.x - from.x, to.y - from.y));
    // RotatedRect takes degrees where atan2 gives radians. The rectangle's first side is the
    // length, so this angle lays it along the axis.
    const float angle = static_cast<float>(std::atan2(to.y - from.y, to.x - from.x) * 180.0 / CV_PI);
    cv::Point2f corners[4];
    cv::RotatedRect(centre, cv::Size2f(length, static_cast<float>(width)), angle).points(corners);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f& corner : corners)
        polygon.emplace_back(cvRound(corner.x), cvRound(corner.y));
    cv::fillConvexPoly(mask, polygon, cv::Scalar(255));
    return mask;
}

std::vector<cv::Point> pointsBetween(cv::Point from, cv::Point to)
{
    std::vector<cv::Point> points;
    // The size only clips the line, so it just has to exceed the coordinates used here. With
    // 8-connectivity a diagonal step is one point: (12, 12) to (55, 55) gives 44.
    cv::LineIterator line(cv::Size(1000, 1000), from, to, 8);
    for (int i = 0; i < line.count; ++i, ++line)
        points.push_back(line.pos());
    return points;
}

int columnsInside(const cv::Mat& mask, int row)
{
    return cv::countNonZero(mask.row(row));
}

} // namespace

TEST(CentrelineResampling, BarOfAnyDirectionComesOutUprightWithItsLengthAndWidth)
{
    struct Case {
        const char* name;
        cv::Point from, to;
    };
    const Case cases[] = {{"vertical", {30, 10}, {30, 70}}, {"diagonal", {12, 12}, {55, 55}}};
    constexpr int kWidth = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat mask = barMask({80, 80}, c.from, c.to, kWidth);
        // The axis handed over stops short of the ends, as a smoothed skeleton does.
        const std::vector<cv::Point> all = pointsBetween(c.from, c.to);
        // For the vertical bar this leaves (30, 15) to (30, 65), so 5 px have to be won back at
        // each end.
        const std::vector<cv::Point> axis(all.begin() + 5, all.end() - 5);
        // Traced tips short of the outline: an end inside the mask walks to it.
        const std::vector<cv::Point2d> centreline =
            centrelineThrough(axis, mask, {cv::Point2d(axis.front()), cv::Point2d(axis.back())});
        // The diagonal is about 60.8 px long though its pixel line has only 44 points, so the
        // check below passes only if the centreline is spaced by distance and not by pixel.
        const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        // Carried on to the outline: the whole bar.
        EXPECT_NEAR(static_cast<double>(centreline.size() - 1), length, 2.0);
        const ResampledChromosome straight = resampleAlong(mask, mask, centreline, kWidth);
        // The checks after this one read the middle row, so a wrong row count ends the test first.
        ASSERT_EQ(straight.mask.rows, static_cast<int>(centreline.size()));
        EXPECT_EQ(straight.mask.at<uchar>(straight.mask.rows / 2, straight.centreColumn), 255);
        EXPECT_NEAR(columnsInside(straight.mask, straight.mask.rows / 2), kWidth * kColumnsPerPixel,
                    kColumnsPerPixel + 1);
    }
}

TEST(CentrelineResampling, TooShortAxisGivesNothingToSearch)
{
    const cv::Mat mask = barMask({20, 20}, {10, 5}, {10, 15}, 5);
    const std::array<cv::Point2d, 2> tips{cv::Point2d(10, 5), cv::Point2d(10, 15)};
    EXPECT_TRUE(centrelineThrough({{10, 10}}, mask, tips).empty());
    EXPECT_TRUE(centrelineThrough({{30, 30}, {31, 31}}, mask, tips).empty()); // outside the frame
    EXPECT_TRUE(resampleAlong(mask, mask, {}, 4.0).grey.empty());
}

TEST(WidthMask, LevelLiesThatShareUpTheChromosomesOwnContrast)
{
    // Background 10, the chromosome 10 at its rim rising to 110 in its middle column.
    const cv::Mat_<uchar> ink = (cv::Mat_<uchar>(3, 5) << 10, 10, 110, 10, 10, //
                                 10, 60, 110, 60, 10,                            //
                                 10, 60, 110, 60, 10);
    const cv::Mat_<uchar> mask = (cv::Mat_<uchar>(3, 5) << 0, 0, 255, 0, 0, //
                                  0, 255, 255, 255, 0,                      //
                                  0, 255, 255, 255, 0);
    const std::optional<double> level = contrastLevel(ink, mask, 0.3);
    ASSERT_TRUE(level.has_value());
    // The contrast reaches up to the bright middle at 110, not to the mask's mean of about 81, so
    // the level is 40 and the flanks at 60 lie above it.
    EXPECT_DOUBLE_EQ(*level, 10 + 0.3 * 100);
    const cv::Mat narrowed = narrowedToLevel(mask, ink, *level);
    EXPECT_EQ(cv::countNonZero(narrowed), 7); // the flanks at 60 stay, nothing outside the mask joins
    EXPECT_FALSE(contrastLevel(ink, cv::Mat_<uchar>(3, 5, uchar{255}), 0.3).has_value()); // no background
    EXPECT_TRUE(isBrightOnDark(ink, mask));
    // Inverted, the chromosome reads 145 to 195 on a background of 245, so the same mask is now
    // dark on bright.
    EXPECT_FALSE(isBrightOnDark(255 - ink, mask));
    EXPECT_FALSE(isBrightOnDark(ink, cv::Mat_<uchar>(3, 5, uchar{255})));
}
