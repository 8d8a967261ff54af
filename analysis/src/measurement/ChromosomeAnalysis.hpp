#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <analysis/ChromosomeResult.hpp>
#include <analysis/Settings.hpp>

#include "ComponentFrame.hpp"

namespace chromosome_analyze {

/// Traces, smooths and analyses the chromosome of `frame` in `grey`; never fails as a whole: a
/// failure of either library is kept as a negative status with its messages.
ChromosomeResult analyseChromosome(const cv::Mat& grey, const ComponentFrame& frame, const AnalysisSettings& settings);

/// Position of `point` along `axis` (the polyline length up to the axis point nearest to it),
/// plus `before`. Used for the arm lengths.
double arcLengthAt(const std::vector<cv::Point>& axis, cv::Point point, double before);

} // namespace chromosome_analyze
