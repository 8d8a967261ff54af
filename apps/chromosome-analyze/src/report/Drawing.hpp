#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "run/ImageAnalysis.hpp"
#include <analysis/ChromosomeResult.hpp>

namespace chromosome_analyze {

/// Colour picture of `grey` with every chromosome's outline, smoothed axis, first candidate
/// (bold), second candidate (faint), id and confidence; failed chromosomes in another colour,
/// what is not a chromosome in a third, labelled with its kind. Labels are placed clear of
/// each other and of the centromere marks where there is room.
cv::Mat drawOverlay(const cv::Mat& grey, const ImageResult& image);

/// The boxes of the labels on the overlay of `image` drawn on `canvas`, one per entry, in order.
std::vector<cv::Rect> overlayLabelBoxes(const ImageResult& image, cv::Size canvas);

/// The boxes the centromere marks of `image` take on the overlay.
std::vector<cv::Rect> centromereMarkBoxes(const ImageResult& image);

/// Plot of width, mean weighted grey and combined profile along the axis of `chromosome`,
/// each scaled to the plot's height, with both candidates marked. Empty without sections.
cv::Mat drawProfilePlot(const ChromosomeResult& chromosome);

} // namespace chromosome_analyze
