#pragma once

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The levels a signal is compared with: above `seed` a pixel is certainly chromosome, above
/// `dim` (and not above `seed`) it is when its region touches one.
struct MaskLevels {
    int seed = 0;
    int dim = 0;
};

/// Writes 255 into `mask` (CV_8UC1 of the size of `signal`, also CV_8UC1) where `signal` lies
/// above `levels.seed`, and over every 8-connected region of dim pixels that touches exactly one
/// 8-connected part of those; 0 elsewhere. A dim region touching none is a speck, one touching
/// several lies between chromosomes. Memory: a few indices per run of dim or seed pixels.
void markSeedsWithTheirDimParts(const cv::Mat& signal, MaskLevels levels, cv::Mat& mask);

} // namespace chromosome_analyze
