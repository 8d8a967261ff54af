#pragma once

#include <string>

#include <opencv2/core.hpp>

#include <analysis/Export.hpp>

namespace chromosome_analyze {

/// An image's grey pixels: `pixels` is 8-bit single channel, or empty with `error` saying why.
/// `transparent` (empty for an image without alpha) is 255 where the alpha channel is below half.
struct LoadedImage {
    cv::Mat pixels;
    std::string error;
    cv::Mat transparent;
};

/// The grey pixels of a decoded 8-bit image (grey, BGR or BGRA), transparent pixels set to the
/// median grey of the others (the background's), and which of them are transparent; fails with
/// a reason for another depth or number of channels.
ANALYSIS_EXPORT LoadedImage greyPixels(const cv::Mat& image);

/// The pixels of a mask as greyPixels gives them: 255 where nonzero and opaque, 0 elsewhere.
ANALYSIS_EXPORT cv::Mat maskPixels(const LoadedImage& mask);

} // namespace chromosome_analyze
