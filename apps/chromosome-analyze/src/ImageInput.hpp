#pragma once

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// An image read from disk: `pixels` is 8-bit single channel, or empty with `error` saying why.
struct LoadedImage {
    cv::Mat pixels;
    std::string error;
};

/// Reads an 8-bit image (grey, colour or with alpha) and converts it to grey.
/// Fails with a reason when the file cannot be read or its pixels are not 8-bit.
LoadedImage loadGreyImage(const std::filesystem::path& path);

/// Reads a mask image: any 8-bit image, nonzero (after conversion to grey) inside a chromosome.
/// Returns a 0/255 mask, or an error when unreadable or when its size differs from `expected`.
LoadedImage loadMask(const std::filesystem::path& path, cv::Size expected);

} // namespace chromosome_analyze
