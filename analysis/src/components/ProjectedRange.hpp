#pragma once

#include <utility>
#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The least and greatest position of `points` along the unit `direction`, measured from
/// `origin`; {0, 0} for no points.
std::pair<double, double> projectedRange(const std::vector<cv::Point>& points, cv::Point2d origin, cv::Point2d direction);

} // namespace chromosome_analyze
