#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "measurement/TerminalCentromere.hpp"
#include "skeleton/SisterChromatids.hpp"

namespace chromosome_analyze {

/// The centromere at a tip when sister chromatids lying apart meet there, as in a V whose arms
/// are single chromatids: a junction on the `traced` axis (within a chromatid's half-width of
/// it) no farther from the axis's nearer end than the sisters overlap plus that half-width, so
/// that no arm of both chromatids goes on beyond it, and the sisters lie apart over most of the
/// axis. Empty when no junction does.
std::optional<TerminalCentromere> sistersMeetAtTip(const std::vector<cv::Point>& traced,
                                                   const std::vector<SisterJunction>& junctions);

} // namespace chromosome_analyze
