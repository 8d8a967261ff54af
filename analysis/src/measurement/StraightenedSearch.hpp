#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include <messaging/MessageQueue.hpp>

#include <analysis/ChromosomeResult.hpp>
#include "measurement/TerminalCentromere.hpp"
#include "measurement/CentrelineResampling.hpp"

namespace chromosome_analyze {

/// Runs the centromere search on `straight` from one half-width after the first tip to one
/// before the last, with `settings` (in pixels) scaled to its columns, and fills `result`'s
/// candidates, ranking, decided centromere, arms, axis and cross-sections in image coordinates
/// (`origin`: the frame's corner); `brightOnDark` says which way the grey's ink runs. A
/// centromere at a tip, `sisterTip` (sister chromatids meeting there) or one decided in a tip's
/// taper, is taken there. Returns the library's status; its messages go to `queue`.
int searchStraightened(const ResampledChromosome& straight, cv::Point origin, double halfWidth, bool brightOnDark,
                       const SearchSettings& settings, const std::optional<TerminalCentromere>& sisterTip,
                       MessageQueue& queue, ChromosomeResult& result);

} // namespace chromosome_analyze
