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
// the constriction is hidden; half as far again as the widest point on the axis leaves room for
// bulging arms and for normals that cross a bend obliquely.
constexpr double kOffsetPerHalfWidth = 1.5;
// Thin chromosomes still get weights and reach of a few pixels.
constexpr double kSmallestSigma = 1.0;
constexpr int kSmallestOffset = 2;

} // namespace

SearchSettings searchSettingsFor(const AnalysisSettings& settings, double halfWidth)
{
    return searchSettingsFor(settings, halfWidth, halfWidth);
}

SearchSettings searchSettingsFor(const AnalysisSettings& settings, double halfWidth, double widestHalfWidth)
{
    const double reachedHalfWidth = std::max(halfWidth, widestHalfWidth);
    SearchSettings search;
    search.windowPercent = settings.windowPercent;
    search.gaussMean = settings.gaussMean;
    search.gaussSigma = settings.gaussSigma.value_or(std::max(kSmallestSigma, kSigmaPerHalfWidth * halfWidth));
    search.maxOffset = settings.maxOffset.value_or(
        std::max(kSmallestOffset, static_cast<int>(std::ceil(kOffsetPerHalfWidth * reachedHalfWidth))));
    return search;
}

} // namespace chromosome_analyze
