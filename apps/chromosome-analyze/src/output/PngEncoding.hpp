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

/// A picture of `size` and 8-bit `type` (grey, BGR or BGRA) whose rows lie in memory as PNG
/// stores them, a byte before each, so that encodeSpentPng needs no copy of it.
cv::Mat pngRowCanvas(cv::Size size, int type);

/// The same file as encodePng; a picture from pngRowCanvas is encoded where it lies and is left
/// in PNG's channel order (spent) when no other header shares it; any other picture is copied
/// as encodePng does.
std::vector<uchar> encodeSpentPng(cv::Mat& picture, int level);

} // namespace chromosome_analyze
