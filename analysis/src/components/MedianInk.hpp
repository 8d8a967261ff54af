#pragma once

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The median of `ink` where `where` is nonzero (both CV_8UC1 of one size); 0 when nowhere.
double medianInk(const cv::Mat& ink, const cv::Mat& where);

} // namespace chromosome_analyze
