/*
 * Finds how far a set of points reaches along a direction, as signed distances from an origin, in
 * one pass.
 */
#include "components/ProjectedRange.hpp"

#include <algorithm>

namespace chromosome_analyze {

std::pair<double, double> projectedRange(const std::vector<cv::Point>& points, cv::Point2d origin, cv::Point2d direction)
{
    double low = 0.0;
    double high = 0.0;
    bool first = true;
    for (const cv::Point& point : points) {
        const double at = (cv::Point2d(point) - origin).dot(direction);
        // The first point sets both ends, since starting from 0 would stretch the range to the
        // origin.
        low = first ? at : std::min(low, at);
        high = first ? at : std::max(high, at);
        first = false;
    }
    return {low, high};
}

} // namespace chromosome_analyze
