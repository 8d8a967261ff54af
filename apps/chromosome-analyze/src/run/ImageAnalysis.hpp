#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "Settings.hpp"
#include "input/ImageInput.hpp"
#include "mask/PolarityDecision.hpp"
#include "measurement/ChromosomeMeasurement.hpp"
#include "measurement/Straightening.hpp"

namespace chromosome_analyze {

/// One image to analyse and the name its outputs get in the output folder.
struct ImageJob {
    std::filesystem::path image;
    std::filesystem::path mask; ///< empty: derive the mask from the image
    std::string outputName;
};

/// The analysis of one image; `error` is set when it could not be analysed at all.
struct ImageResult {
    std::string file;
    std::string outputName;
    int width = 0;
    int height = 0;
    std::string error;
    std::optional<PolarityDecision> polarity; ///< unset until the pixels are read
    std::vector<ChromosomeResult> chromosomes;
    std::vector<StraightenedChromosome> straightened; ///< one per entry of `chromosomes`
};

/// The result and the grey pixels the pictures are drawn on (empty when unreadable).
struct AnalysedImage {
    ImageResult result;
    cv::Mat grey;
};

/// Loads the image (and mask), finds its chromosomes and analyses each of them.
/// An unreadable image, a bad mask or an image without chromosomes sets `result.error`.
AnalysedImage analyseImage(const ImageJob& job, const AnalysisSettings& settings);

/// Decides the polarity of the decoded `image`, takes `givenMask` (0/255; empty: derived) with
/// the image's transparent pixels as background, and analyses the chromosomes into `result`.
void analyseLoaded(const LoadedImage& image, const cv::Mat& givenMask, const AnalysisSettings& settings,
                   ImageResult& result);

/// Finds the chromosomes of 8-bit `grey` in `mask` (same size, nonzero inside; empty: derived
/// from `grey`) and analyses each of them into `result`, which keeps its file and output name;
/// the polarity is decided here unless `result` holds it already.
void analysePixels(const cv::Mat& grey, const cv::Mat& mask, const AnalysisSettings& settings, ImageResult& result);

} // namespace chromosome_analyze
