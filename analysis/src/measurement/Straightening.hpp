#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <analysis/Analysis.hpp>

namespace chromosome_analyze {

/// `chromosome` of 8-bit `grey` straightened (bilinear) out to its outline plus a small margin,
/// the arm that ends at its short-arm end on top. Empty unless the chromosome is located.
StraightenedChromosome straighten(const cv::Mat& grey, const ChromosomeResult& chromosome);

/// Every chromosome of `chromosomes` straightened, in order.
std::vector<StraightenedChromosome> straightenAll(const cv::Mat& grey,
                                                  const std::vector<ChromosomeResult>& chromosomes);

} // namespace chromosome_analyze
