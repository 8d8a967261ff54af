#pragma once

#include <opencv2/core.hpp>

#include <analysis/Analysis.hpp>

namespace chromosome_analyze {

/// The polarity of 8-bit `grey`: `setting` when it forces one, else read from `mask` (same size,
/// nonzero inside; may be empty) or from the image itself.
PolarityDecision decidePolarity(const cv::Mat& grey, const cv::Mat& mask, Polarity setting);

} // namespace chromosome_analyze
