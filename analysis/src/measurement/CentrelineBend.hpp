#pragma once

#include <vector>

#include "measurement/CentrelineResampling.hpp"

namespace chromosome_analyze {

/// Per row of `rows` (rows of `straight`), how sharply the centreline turns there beyond a gentle
/// curve: the angle, in radians, between its chords two half-widths (`halfWidth` px) back and on
/// (cut short at the tips), less 0.3, at least 0. A chromosome bends at its centromere as at a
/// hinge.
std::vector<double> centrelineBends(const ResampledChromosome& straight, const std::vector<int>& rows,
                                    double halfWidth);

} // namespace chromosome_analyze
