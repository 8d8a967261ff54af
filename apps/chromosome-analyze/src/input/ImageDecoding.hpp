#pragma once

#include "input/DecodedImage.hpp"

namespace chromosome_analyze {

/// Decodes the PNG, JPEG, TIFF, BMP or PBM/PGM/PPM file open at `descriptor` (a regular file
/// of `fileSize` bytes; it stays open), chosen by its signature. Each format's decoder reads
/// the size it will allocate for and refuses it when over `maxPixels`, so the check and the
/// decoding cannot disagree. Gives up (Stopped) between rows or strips once `stop` is set.
DecodedImage decodeImage(int descriptor, std::int64_t fileSize, std::int64_t maxPixels, StopFlag stop = nullptr);

} // namespace chromosome_analyze
