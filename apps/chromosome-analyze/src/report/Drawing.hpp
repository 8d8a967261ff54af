#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "run/ImageAnalysis.hpp"
#include <analysis/ChromosomeResult.hpp>

namespace chromosome_analyze {

/// Colour picture of `grey` with every chromosome's outline, smoothed axis, a ring around each
/// centromere candidate (the first red, the second orange) and a label "id · centromeric index"
/// joined to it by a leader line; failed chromosomes in another colour, what is not a chromosome
/// in a third, labelled with its kind. Small images are enlarged (see layOutOverlay). Empty
/// once `stop` is set while it is drawn.
cv::Mat drawOverlay(const cv::Mat& grey, const ImageResult& image, StopFlag stop = nullptr);

} // namespace chromosome_analyze
