#include "measurement/SearchSettings.hpp"

#include <algorithm>
#include <cmath>

namespace chromosome_analyze {

namespace {

// The weights must reach across the half-width, or bands next to the axis rule the grey term:
// a sigma of two and a half half-widths weighs the whole cross-section nearly alike, and keeps
// the grey term small beside the width, which shows the constriction of a small chromosome
// more surely than its stain does.
constexpr double kSigmaPerHalfWidth = 2.5;
// A cross-section must reach past the outline, or every width is capped at twice the reach and
// the constriction is hidden; half as far again leaves room for bulging arms.
constexpr double kOffsetPerHalfWidth = 1.5;
// Thin chromosomes still get weights and reach of a few pixels.
constexpr double kSmallestSigma = 1.0;
constexpr int kSmallestOffset = 2;

} // namespace

SearchSettings searchSettingsFor(const AnalysisSettings& settings, double halfWidth)
{
    SearchSettings search;
    search.windowPercent = settings.windowPercent;
    search.gaussMean = settings.gaussMean;
    search.gaussSigma = settings.gaussSigma.value_or(std::max(kSmallestSigma, kSigmaPerHalfWidth * halfWidth));
    search.maxOffset = settings.maxOffset.value_or(
        std::max(kSmallestOffset, static_cast<int>(std::ceil(kOffsetPerHalfWidth * halfWidth))));
    return search;
}

} // namespace chromosome_analyze
