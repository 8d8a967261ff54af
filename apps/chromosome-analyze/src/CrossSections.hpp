#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "ChromosomeMeasurement.hpp"

namespace chromosome_analyze {

/// Width, mean weighted grey and combined series along `axis`, sampled as the centromere search
/// samples them, with the entries of the two candidates. Empty series when sampling fails.
CrossSections sampleCrossSections(const cv::Mat& mask, const cv::Mat& grey, const std::vector<cv::Point>& axis,
                                  const SearchSettings& settings, cv::Point first, cv::Point second);

} // namespace chromosome_analyze
