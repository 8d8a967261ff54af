#pragma once

#include <cstdio>

#include "input/DecodedImage.hpp"

namespace chromosome_analyze {

/// Decodes a PBM, PGM or PPM (text or binary, samples of at most 8 bits) read from `file` of
/// `fileSize` bytes as OpenCV's imdecode(IMREAD_UNCHANGED) does: PBM and PGM grey, PPM BGR.
/// The size is checked against `maxPixels`, and the samples must fit in the file, before the
/// pixels are allocated. Gives up between rows once `stop` is set.
DecodedImage decodePnm(std::FILE* file, std::int64_t fileSize, std::int64_t maxPixels, StopFlag stop = nullptr);

} // namespace chromosome_analyze
