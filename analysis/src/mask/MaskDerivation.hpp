#pragma once

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// Mask of the chromosomes in `grey` (dark on light by default, bright on dark when
/// `brightOnDark`): 255 where a pixel stands out of the background by half the chromosomes'
/// contrast, and where dimmer pixels (down to a quarter) join exactly one such part; 0 elsewhere.
/// A frame without contrast above its noise (flat, or pure noise) gives an empty mask.
cv::Mat deriveMask(const cv::Mat& grey, bool brightOnDark);

} // namespace chromosome_analyze
