#pragma once

#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// `settings` for a chromosome of the given half-width (pixels from its axis to its outline):
/// what the user set is kept, sigma and reach not set grow with the half-width.
SearchSettings searchSettingsFor(const AnalysisSettings& settings, double halfWidth);

} // namespace chromosome_analyze
