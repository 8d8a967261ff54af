#pragma once

#include "input/DecodedImage.hpp"

namespace chromosome_analyze {

/// Decodes the first page of the TIFF open at `descriptor` (which stays open) as OpenCV's
/// imdecode(IMREAD_UNCHANGED) does for 8-bit and bilevel images, through libtiff's RGBA
/// reader. The size libtiff read is the one checked against `maxPixels`, and a strip or tile
/// larger than the image it belongs to is refused before it is allocated.
/// Gives up between bands of strips or tiles once `stop` is set.
DecodedImage decodeTiff(int descriptor, std::int64_t maxPixels, StopFlag stop = nullptr);

} // namespace chromosome_analyze
