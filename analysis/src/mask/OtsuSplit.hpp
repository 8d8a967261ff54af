#pragma once

#include <opencv2/core.hpp>

#include "Median.hpp"

namespace chromosome_analyze {

/// How many pixels of `image` (CV_8UC1) hold each level.
LevelCounts countLevels(const cv::Mat& image);

/// Otsu's split of the counted levels, the level at and below which the darker class lies: the
/// threshold cv::threshold chooses with THRESH_OTSU for the image counted, read from its counts
/// so that no thresholded picture is made. 0 when no split separates two classes.
int otsuSplit(const LevelCounts& counts);

} // namespace chromosome_analyze
