#pragma once

#include <vector>

namespace chromosome_analyze {

/// The midline ink's weight in a candidate's evidence on a banded chromosome; the confidence
/// reads every chromosome's evidence at it.
constexpr double kMidlineInkWeight = 0.1;

/// How banded a chromosome is: the mean distance of its midline ink (`inks`, one per px along
/// it, over their median, less 1; see midlineInks) from the same ink smoothed over `halfWidth`
/// px. 0 for fewer than three values or no half-width.
double midlineBanding(const std::vector<double>& inks, double halfWidth);

/// The midline ink's weight in the evidence of a chromosome of `banding` (see midlineBanding):
/// kMidlineInkWeight on a banded one, up to four times that on an unbanded one.
double midlineInkWeight(double banding);

} // namespace chromosome_analyze
