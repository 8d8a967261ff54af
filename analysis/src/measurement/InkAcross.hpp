#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The ink of each column of `grey` (CV_8UC1) at `row`, averaged with the row on either side
/// (the stain's grain is about a pixel): the grey itself for bright chromosomes, its inverse
/// for dark ones. Written into `ink`, whose room a loop over rows keeps from one row to the next;
/// only the columns `first` to `last` are read, the others are 0.
void inkAcross(const cv::Mat& grey, int row, bool brightOnDark, int first, int last, std::vector<double>& ink);

} // namespace chromosome_analyze
