#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include <analysis/Analysis.hpp>

namespace chromosome_analyze {

/// One image to analyse and the name its outputs get in the output folder.
struct ImageJob {
    std::filesystem::path image;
    std::filesystem::path mask; ///< empty: derive the mask from the image
    std::string outputName;
};

/// The analysis of one image file and the names the report gives it.
struct ImageResult : AnalysisResult {
    std::string file;
    std::string outputName;
};

/// The result and the grey pixels the pictures are drawn on (empty when unreadable).
struct AnalysedImage {
    ImageResult result;
    cv::Mat grey;
};

/// Loads the image (and mask), finds its chromosomes and analyses each of them.
/// An unreadable image, a bad mask or an image without chromosomes sets `result.error`.
AnalysedImage analyseImage(const ImageJob& job, const AnalysisSettings& settings);

} // namespace chromosome_analyze
