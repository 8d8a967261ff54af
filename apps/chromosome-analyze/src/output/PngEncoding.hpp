#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The PNG file of an 8-bit grey, BGR or BGRA picture, its rows unfiltered and compressed by
/// zlib at `level` (0 to 9). Empty for any other picture or when encoding fails.
std::vector<uchar> encodePng(const cv::Mat& picture, int level);

} // namespace chromosome_analyze
