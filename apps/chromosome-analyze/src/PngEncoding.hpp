#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The PNG row filter a picture is written with: the same for every row, so that the encoder
/// spends nothing on choosing one.
enum class PngRowFilter {
    none, ///< for drawings of flat colour and thin lines
    up,   ///< for photographs: each row as its difference to the row above
};

/// The PNG file of an 8-bit grey, BGR or BGRA picture, compressed with `filter` and zlib at
/// `level` (0 to 9). Empty for any other picture or when encoding fails.
std::vector<uchar> encodePng(const cv::Mat& picture, PngRowFilter filter, int level);

} // namespace chromosome_analyze
