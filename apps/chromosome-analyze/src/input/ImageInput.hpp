#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include <analysis/GreyPixels.hpp>
#include <analysis/Settings.hpp>

#include "input/DecodedImage.hpp"

namespace chromosome_analyze {

/// Reads an 8-bit PNG, JPEG, TIFF or BMP image (grey, colour or with alpha) and converts it to
/// grey; transparent pixels take the median grey of the others, the background's. Fails with a
/// reason when the file cannot be opened, is no such image, declares more than `maxPixels`
/// pixels in its header (checked before anything is decoded) or its pixels are not 8-bit, and
/// with kStoppedError once `stop` is set while it is decoded.
LoadedImage loadGreyImage(const std::filesystem::path& path, std::int64_t maxPixels = kDefaultMaxPixels,
                          StopFlag stop = nullptr);

/// Reads a mask image: any 8-bit image, nonzero (after conversion to grey) and opaque inside a
/// chromosome. Returns a 0/255 mask, or an error when unreadable, its size differs from
/// `expected` or `stop` was set while it was decoded.
LoadedImage loadMask(const std::filesystem::path& path, cv::Size expected, StopFlag stop = nullptr);

} // namespace chromosome_analyze
