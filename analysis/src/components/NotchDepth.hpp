#pragma once

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// How deep the outline of `mask` (8-bit, nonzero inside) dips in at `at`, a pixel on it: its
/// distance inside the convex hull of the mask's pixels within `radius` of it; 0 where it is flat.
double notchDepthAt(const cv::Mat& mask, cv::Point at, double radius);

} // namespace chromosome_analyze
