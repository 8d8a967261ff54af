#pragma once

#include <vector>

#include "measurement/CentrelineResampling.hpp"

namespace chromosome_analyze {

/// Per row of `rows` (rows of `straight`), the chromosome's width in pixels read from the ink
/// alone: from the first to the last column within two half-widths of the centreline whose ink
/// reaches 0.3 of the way from that row's faintest ink there to its strongest. A band that is
/// dim all across keeps its width; 0 where the row shows no contrast.
std::vector<double> inkWidths(const ResampledChromosome& straight, const std::vector<int>& rows, double halfWidth,
                              bool brightOnDark);

} // namespace chromosome_analyze
