#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The ink of each column of `grey` (CV_8UC1) at `row`, averaged with the row on either side
/// (the stain's grain is about a pixel): the grey itself for bright chromosomes, its inverse
/// for dark ones.
std::vector<double> inkAcross(const cv::Mat& grey, int row, bool brightOnDark);

} // namespace chromosome_analyze
