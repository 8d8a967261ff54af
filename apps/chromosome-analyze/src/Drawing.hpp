#pragma once

#include <opencv2/core.hpp>

#include "ChromosomeMeasurement.hpp"
#include "ImageAnalysis.hpp"

namespace chromosome_analyze {

/// Colour picture of `grey` with every chromosome's outline, smoothed axis, first candidate
/// (bold), second candidate (faint), id and confidence; failed chromosomes in another colour.
cv::Mat drawOverlay(const cv::Mat& grey, const ImageResult& image);

/// Plot of width, mean weighted grey and combined profile along the axis of `chromosome`,
/// each scaled to the plot's height, with both candidates marked. Empty without sections.
cv::Mat drawProfilePlot(const ChromosomeResult& chromosome);

} // namespace chromosome_analyze
