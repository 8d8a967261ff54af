#pragma once

#include <cstdio>

#include "input/DecodedImage.hpp"

namespace chromosome_analyze {

/// Decodes the PNG read from `file` as OpenCV's imdecode(IMREAD_UNCHANGED) does (palette and
/// tRNS expanded, grey with alpha as BGRA); libpng's own size is checked against `maxPixels`
/// before a row is allocated, and only the chunks up to IEND are read. Gives up between rows
/// once `stop` is set.
DecodedImage decodePng(std::FILE* file, std::int64_t maxPixels, StopFlag stop = nullptr);

} // namespace chromosome_analyze
