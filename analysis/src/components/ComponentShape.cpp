#include "components/ComponentShape.hpp"

#include <algorithm>
#include <iterator>

#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"
#include "StageCounts.hpp"

namespace chromosome_analyze {

namespace {

// The first and last pixel of each row: every corner of the convex hull is one of them (the hull
// keeps no point along an edge), so their hull is that of all pixels, point for point, at a
// fraction of the cost on a large component.
std::vector<cv::Point> hullCandidates(const cv::Mat& mask)
{
    const auto inside = [](uchar value) { return value != 0; };
    std::vector<cv::Point> candidates;
    candidates.reserve(2 * static_cast<std::size_t>(mask.rows));
    for (int y = 0; y < mask.rows; ++y) {
        stopPoint();
        const uchar* row = mask.ptr<uchar>(y);
        const uchar* end = row + mask.cols;
        const uchar* first = std::find_if(row, end, inside);
        if (first == end)
            continue;
        const uchar* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), inside).base() - 1;
        candidates.emplace_back(static_cast<int>(first - row), y);
        if (last != first)
            candidates.emplace_back(static_cast<int>(last - row), y);
    }
    return candidates;
}

double solidityOf(const cv::Mat& mask, double area)
{
    std::vector<cv::Point> hull;
    cv::convexHull(hullCandidates(mask), hull);
    // A hull through pixel centres misses half a pixel all round; count the outline pixels too.
    const double hullArea = cv::contourArea(hull) + cv::arcLength(hull, true) / 2.0 + 1.0;
    return std::min(1.0, area / hullArea);
}

// Whether every pixel on the edge of `mask` is 0: past such an edge no pixel outside lies nearer.
bool edgeIsBackground(const cv::Mat& mask)
{
    const int last = mask.rows - 1;
    return cv::countNonZero(mask.row(0)) == 0 && cv::countNonZero(mask.row(last)) == 0 &&
           cv::countNonZero(mask.col(0)) == 0 && cv::countNonZero(mask.col(mask.cols - 1)) == 0;
}

} // namespace

cv::Mat_<float> outlineDistanceMap(const cv::Mat& mask)
{
    countDistanceMap();
    cv::Mat padded, distance;
    // A frame already padded with background needs no more of it.
    if (!mask.empty() && mask.type() == CV_8UC1 && edgeIsBackground(mask)) {
        cv::distanceTransform(mask, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        return distance;
    }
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
