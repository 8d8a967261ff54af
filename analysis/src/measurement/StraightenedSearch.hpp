#pragma once

#include <opencv2/core.hpp>

#include <messaging/MessageQueue.hpp>

#include "measurement/ChromosomeMeasurement.hpp"
#include "measurement/CentrelineResampling.hpp"

namespace chromosome_analyze {

/// Runs the centromere search on `straight` from one half-width after the first tip to one
/// before the last, with `settings` (in pixels) scaled to its columns, and fills `result`'s
/// candidates, ranking, decided centromere, arms, axis and cross-sections in image coordinates
/// (`origin`: the frame's corner). Returns the library's status; its messages go to `queue`.
int searchStraightened(const ResampledChromosome& straight, cv::Point origin, double halfWidth,
                       const SearchSettings& settings, MessageQueue& queue, ChromosomeResult& result);

} // namespace chromosome_analyze
