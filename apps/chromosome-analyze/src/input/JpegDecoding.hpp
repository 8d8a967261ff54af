#pragma once

#include <cstdio>

#include "input/DecodedImage.hpp"

namespace chromosome_analyze {

/// Decodes the JPEG read from `file` as OpenCV's imdecode(IMREAD_UNCHANGED) does (grey stays
/// grey, colour becomes BGR); libjpeg's own size is checked against `maxPixels` before a
/// scanline is decoded, and a file the decoder warns about (corrupt or cut short) is Damaged.
/// Gives up between scanlines once `stop` is set.
DecodedImage decodeJpeg(std::FILE* file, std::int64_t maxPixels, StopFlag stop = nullptr);

} // namespace chromosome_analyze
