#pragma once

#include <string>

#include <opencv2/core.hpp>

#include <analysis/ChromosomeResult.hpp>

namespace chromosome_analyze {

/// Plot of what the centromere search saw along the axis of `chromosome` of image `imageName`:
/// width (px), mean weighted grey and the combined profile in three panels with their own
/// scales and tick numbers, over the axis points, both candidates marked. Empty without sections.
cv::Mat drawProfilePlot(const ChromosomeResult& chromosome, const std::string& imageName);

} // namespace chromosome_analyze
