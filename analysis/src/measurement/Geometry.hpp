#pragma once

#include <cstddef>
#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// Length of the polyline through `points` in order; 0 for fewer than two points.
double polylineLength(const std::vector<cv::Point>& points);

/// `start` plus the length of the polyline from points[0] to points[last] (last < points.size()),
/// each segment added to the running sum in order.
double lengthAlong(const std::vector<cv::Point>& points, std::size_t last, double start);

} // namespace chromosome_analyze
