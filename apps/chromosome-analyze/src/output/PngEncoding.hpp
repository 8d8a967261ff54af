#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The compression levels encodePng takes (libdeflate's: 0 stores, 12 compresses most).
constexpr int kMinPngLevel = 0;
constexpr int kMaxPngLevel = 12;

/// The PNG file of an 8-bit grey, BGR or BGRA picture, its rows unfiltered and compressed at
/// `level`. Empty for any other picture or level, or when encoding fails.
std::vector<uchar> encodePng(const cv::Mat& picture, int level);

} // namespace chromosome_analyze
