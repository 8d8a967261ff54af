#pragma once

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// Zhang-Suen thinning of a CV_8UC1 mask (0 outside, 255 inside): the same skeleton as
/// cv::ximgproc::thinning with THINNING_ZHANGSUEN, as 0/255 of the mask's size. The outermost
/// rows and columns are never thinned. The cost grows with the pixels thinned, not with the
/// number of passes times the image.
cv::Mat thinZhangSuen(const cv::Mat& mask);

} // namespace chromosome_analyze
