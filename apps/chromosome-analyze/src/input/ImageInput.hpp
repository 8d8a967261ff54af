#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include "Settings.hpp"

namespace chromosome_analyze {

/// An image read from disk: `pixels` is 8-bit single channel, or empty with `error` saying why.
/// `transparent` (empty for an image without alpha) is 255 where the alpha channel is below half.
struct LoadedImage {
    cv::Mat pixels;
    std::string error;
    cv::Mat transparent;
};

/// Reads an 8-bit PNG, JPEG, TIFF or BMP image (grey, colour or with alpha) and converts it to
/// grey; transparent pixels take the median grey of the others, the background's. Fails with a
/// reason when the file cannot be opened, is no such image, declares more than `maxPixels`
/// pixels in its header (checked before anything is decoded) or its pixels are not 8-bit.
LoadedImage loadGreyImage(const std::filesystem::path& path, std::int64_t maxPixels = kDefaultMaxPixels);

/// The grey pixels of a decoded 8-bit image (grey, BGR or BGRA) as loadGreyImage makes them, and
/// which of them are transparent; fails with a reason for another depth or number of channels.
LoadedImage greyPixels(const cv::Mat& image);

/// Reads a mask image: any 8-bit image, nonzero (after conversion to grey) and opaque inside a
/// chromosome. Returns a 0/255 mask, or an error when unreadable or its size differs from `expected`.
LoadedImage loadMask(const std::filesystem::path& path, cv::Size expected);

/// The pixels of a mask as greyPixels gives them, as loadMask makes them: 255 where nonzero and
/// opaque, 0 elsewhere.
cv::Mat maskPixels(const LoadedImage& mask);

/// The mask the chromosomes of `image` are found in: `mask` (0/255; empty: derived from the
/// image's grey), with the image's transparent pixels as background.
cv::Mat chromosomeMask(const LoadedImage& image, cv::Mat mask, bool brightOnDark);

} // namespace chromosome_analyze
