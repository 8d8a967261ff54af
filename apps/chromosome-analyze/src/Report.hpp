#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ImageAnalysis.hpp"

namespace chromosome_analyze {

/// Counts over a whole run.
struct Summary {
    int images = 0;
    int failedImages = 0;
    int chromosomes = 0;
    int failedChromosomes = 0;
    int notChromosomes = 0; ///< clusters, nuclei, debris and background, never analysed
};

/// The report entry of one image (an element of "images").
nlohmann::ordered_json imageToJson(const ImageResult& image);

/// Counts images, images with an error, analysed chromosomes, those with a negative status and
/// the components that are not chromosomes.
Summary summarise(const std::vector<ImageResult>& images);

/// The whole report: {"images": [...], "summary": {...}}.
nlohmann::ordered_json reportToJson(const std::vector<ImageResult>& images);

/// The one line printed at the end of a run.
std::string summaryLine(const Summary& summary);

} // namespace chromosome_analyze
