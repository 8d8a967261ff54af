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

/// The grey pixels of an 8-bit image: grey as it is (shared), BGR and BGRA converted;
/// empty for any other number of channels.
cv::Mat toGrey(const cv::Mat& image);

/// Reads an 8-bit image (grey, colour or with alpha) and converts it to grey.
/// Fails with a reason when the file cannot be read or its pixels are not 8-bit.
LoadedImage loadGreyImage(const std::filesystem::path& path);

/// Reads a mask image: any 8-bit image, nonzero (after conversion to grey) inside a chromosome.
/// Returns a 0/255 mask, or an error when unreadable or when its size differs from `expected`.
LoadedImage loadMask(const std::filesystem::path& path, cv::Size expected);

/// Otsu threshold of `grey`: 255 where a chromosome is, dark ones by default, bright ones
/// when `brightOnDark`; 0 elsewhere.
cv::Mat deriveMask(const cv::Mat& grey, bool brightOnDark);

} // namespace chromosome_analyze
