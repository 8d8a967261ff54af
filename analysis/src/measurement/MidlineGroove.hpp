#pragma once

#include <vector>

#include "measurement/CentrelineResampling.hpp"

namespace chromosome_analyze {

/// Per row of `rows` (rows of `straight`), how far the midline's ink lies below the lower of the
/// brightest ink on either side of it within `halfWidth` px, over the median midline ink of
/// those rows: above 0 where two sister chromatids lie apart, at or below 0 where they are joined
/// (the centromere). `brightOnDark` says whether ink is the grey itself or its inverse.
std::vector<double> midlineGrooves(const ResampledChromosome& straight, const std::vector<int>& rows,
                                   double halfWidth, bool brightOnDark);

/// Per row of `rows` (rows of `straight`), the ink on the midline over the median midline ink of
/// those rows, less 1: above 0 where the midline holds more stain than along the rest. All 0
/// where the midline has no room beside it. `brightOnDark` as for midlineGrooves.
std::vector<double> midlineInks(const ResampledChromosome& straight, const std::vector<int>& rows, bool brightOnDark);

} // namespace chromosome_analyze
