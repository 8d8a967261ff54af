#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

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
