#pragma once

#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// `settings` for a chromosome of the given half-width (pixels from its axis to its outline):
/// what the user set is kept, sigma and reach not set grow with the half-width.
SearchSettings searchSettingsFor(const AnalysisSettings& settings, double halfWidth);

/// As above, with the reach grown past the chromosome's widest point as well: `widestHalfWidth`
/// is the largest distance from its axis to its outline (pixels).
SearchSettings searchSettingsFor(const AnalysisSettings& settings, double halfWidth, double widestHalfWidth);

} // namespace chromosome_analyze
