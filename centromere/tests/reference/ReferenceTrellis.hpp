#pragma once

#include <vector>

#include <opencv2/core.hpp>

/// Reference for the library's cross-section sampler, kept for the tests and benchmarks only:
/// the straightforward form of the Trellis (every profile collected as two lists in profile
/// order, then measured in a second pass), whose results the library's sampler must reproduce
/// bit for bit. Appends one polyline length and one mean per interior axis point, like
/// Trellis::getTrellis; returns 0, or the negative status of the first unsampleable
/// cross-section with both lists untouched.
int referenceTrellis(const cv::Mat& maskImage, const cv::Mat& greyImage, const std::vector<cv::Point>& axisPoints,
                     const std::vector<double>& gaussWeights, std::vector<double>& profileLengths,
                     std::vector<double>& profileMeans);
