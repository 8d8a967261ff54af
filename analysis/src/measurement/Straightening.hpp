#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "measurement/ChromosomeMeasurement.hpp"

namespace chromosome_analyze {

/// A chromosome resampled along its smoothed axis: one row per pixel of axis, the columns
/// across it along the normal, short arm on top. Pixels outside its outline hold the
/// background's grey, so that neighbours never show.
struct StraightenedChromosome {
    cv::Mat image;          ///< 8-bit grey; empty when the chromosome has no located centromere
    int centromereRow = -1; ///< the row of the decided centromere, -1 when empty
    int axisStartRow = -1;  ///< the row of the search axis's first point (where its profiles start)
    int axisEndRow = -1;    ///< the row of its last point; above axisStartRow when the picture was turned
};

/// `chromosome` of 8-bit `grey` straightened (bilinear) out to its outline plus a small margin,
/// the arm that ends at its short-arm end on top. Empty unless the chromosome is located.
StraightenedChromosome straighten(const cv::Mat& grey, const ChromosomeResult& chromosome);

/// Every chromosome of `chromosomes` straightened, in order.
std::vector<StraightenedChromosome> straightenAll(const cv::Mat& grey, const std::vector<ChromosomeResult>& chromosomes);

} // namespace chromosome_analyze
