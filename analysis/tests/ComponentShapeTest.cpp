#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "NoiseImage.hpp"
#include "components/ComponentShape.hpp"

using namespace chromosome_analyze;

TEST(ComponentShape, BandAndCornerHaveTheirWidthAreaAndSolidity)
{
    // A band 8 wide and 40 long, and an L of two such bands. Distances run to the centre of the
    // first pixel outside: 1, 2, 3, 4, 4, 3, 2, 1 across the band, a mean of 2.5 there.
    cv::Mat band = cv::Mat::zeros(8, 40, CV_8UC1);
    band.setTo(255);
    cv::Mat corner = cv::Mat::zeros(40, 40, CV_8UC1);
    corner(cv::Rect(0, 32, 40, 8)).setTo(255);
    corner(cv::Rect(0, 0, 8, 40)).setTo(255);
    const struct {
        const char* name;
        cv::Mat mask;
        double area;
        double maxHalfWidth;
        double minSolidity;
        double maxSolidity;
    } cases[] = {// The corner's hull is the square less a triangle of 32 x 32 / 2: 576 / 1088 inside.
                 {"band", band, 320.0, 4.0, 0.99, 1.0},
                 {"corner", corner, 576.0, 5.0, 0.5, 0.56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ComponentShape shape = measureShape(c.mask, outlineDistanceMap(c.mask));
        EXPECT_DOUBLE_EQ(shape.area, c.area);
        EXPECT_DOUBLE_EQ(shape.maxHalfWidth, c.maxHalfWidth) << "the largest disc inside";
        // Twice the mean distance: half the band's width and half a pixel, less at the ends.
        EXPECT_GT(shape.halfWidth, 4.5);
        EXPECT_LE(shape.halfWidth, 5.0);
        EXPECT_GE(shape.solidity, c.minSolidity);
        EXPECT_LE(shape.solidity, c.maxSolidity);
    }
    EXPECT_DOUBLE_EQ(measureShape(cv::Mat::zeros(3, 3, CV_8UC1), cv::Mat_<float>(3, 3, 0.0F)).area, 0.0);
}

TEST(ComponentShape, DistanceMapCountsBeyondTheEdgeAsOutside)
{
    const cv::Mat mask(3, 5, CV_8UC1, cv::Scalar(255));
    const cv::Mat_<float> distances = outlineDistanceMap(mask);
    EXPECT_FLOAT_EQ(distances(0, 0), 1.0F);
    EXPECT_FLOAT_EQ(distances(1, 2), 2.0F);
    EXPECT_FLOAT_EQ(distances(1, 0), 1.0F);
}

TEST(ComponentShape, SolidityEqualsTheOneFromTheHullOfEveryPixel)
{
    // Shapes whose hull has edges along rows, columns and slants, with pixels on them.
    cv::Mat rectangle = cv::Mat::zeros(30, 40, CV_8UC1);
    rectangle(cv::Rect(3, 4, 30, 20)).setTo(255);
    cv::Mat turned = cv::Mat::zeros(80, 80, CV_8UC1);
    cv::Point2f corners[4];
    cv::RotatedRect(cv::Point2f(40, 40), cv::Size2f(60, 25), 30).points(corners);
    std::vector<cv::Point> polygon(corners, corners + 4);
    cv::fillConvexPoly(turned, polygon, 255);
    cv::Mat ellipse = cv::Mat::zeros(90, 120, CV_8UC1);
    cv::ellipse(ellipse, cv::Point(60, 45), cv::Size(50, 30), 20, 0, 360, 255, -1);
    cv::Mat line = cv::Mat::zeros(5, 20, CV_8UC1);
    line.row(2).setTo(255);
    cv::Mat diamond = (cv::Mat_<uchar>(3, 3) << 0, 255, 0, 255, 0, 255, 0, 255, 0);
    const cv::Mat masks[] = {rectangle, turned, ellipse, line, diamond, line.t(), noiseImage(64, 3), noiseImage(64, 8)};
    for (std::size_t i = 0; i < std::size(masks); ++i) {
        SCOPED_TRACE(i);
        const cv::Mat& mask = masks[i];
        std::vector<cv::Point> inside, hull;
        cv::findNonZero(mask, inside);
        cv::convexHull(inside, hull);
        const double area = cv::countNonZero(mask);
        const double expected = std::min(1.0, area / (cv::contourArea(hull) + cv::arcLength(hull, true) / 2.0 + 1.0));
        EXPECT_EQ(measureShape(mask, outlineDistanceMap(mask)).solidity, expected);
    }
}
