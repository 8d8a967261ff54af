#include "components/ComponentShape.hpp"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "StageCounts.hpp"

namespace chromosome_analyze {

namespace {

double solidityOf(const cv::Mat& mask, double area)
{
    std::vector<cv::Point> inside;
    cv::findNonZero(mask, inside);
    std::vector<cv::Point> hull;
    cv::convexHull(inside, hull);
    // A hull through pixel centres misses half a pixel all round; count the outline pixels too.
    const double hullArea = cv::contourArea(hull) + cv::arcLength(hull, true) / 2.0 + 1.0;
    return std::min(1.0, area / hullArea);
}

} // namespace

cv::Mat_<float> outlineDistanceMap(const cv::Mat& mask)
{
    countDistanceMap();
    cv::Mat padded, distance;
    cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::distanceTransform(padded, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    return distance(cv::Rect(1, 1, mask.cols, mask.rows)).clone();
}

ComponentShape measureShape(const cv::Mat& mask, const cv::Mat_<float>& distances)
{
    ComponentShape shape;
    shape.area = cv::countNonZero(mask);
    if (shape.area == 0.0)
        return shape;
    double largest = 0.0;
    cv::minMaxLoc(distances, nullptr, &largest);
    shape.maxHalfWidth = largest;
    // Across a band of width w the distance to the outline runs evenly from 0 to w / 2, so its
    // mean over the shape is a quarter of the width, however ragged the outline.
    shape.halfWidth = 2.0 * cv::mean(distances, mask)[0];
    shape.solidity = solidityOf(mask, shape.area);
    return shape;
}

} // namespace chromosome_analyze
