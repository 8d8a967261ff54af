#pragma once

#include <cstdio>

#include "input/DecodedImage.hpp"

namespace chromosome_analyze {

/// Decodes an uncompressed BMP (1, 4 or 8 bits through a palette, 24 or 32 bits) read from
/// `file` of `fileSize` bytes as OpenCV's imdecode(IMREAD_UNCHANGED) does: a grey palette gives
/// grey, anything else BGR. The size is checked against `maxPixels`, and the rows must lie in the
/// file, before the pixels are allocated; compressed bitmaps are Unreadable. Gives up between
/// rows once `stop` is set.
DecodedImage decodeBmp(std::FILE* file, std::int64_t fileSize, std::int64_t maxPixels, StopFlag stop = nullptr);

} // namespace chromosome_analyze
