#include "measurement/CentromereConfidence.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace chromosome_analyze {

namespace {

// A centromere narrows a chromosome by up to about half its width; where it narrows more, the
// piece is likelier a tip's taper or the waist between two bodies touching, so the evidence
// falls again beyond this share.
constexpr double kFullestNarrowing = 0.5;
// The lead over the best rival counts half as much as the narrowing: a lone shallow dip leads
// by its whole score.
constexpr double kLeadWeight = 0.5;
// Near the search's ends the dip may be the start of a tip's taper, seen on one side only: the
// evidence is scaled by (d + kEndFloor) / (d + kEndReach) at d half-widths from the nearer end.
constexpr double kEndFloor = 0.25;
constexpr double kEndReach = 1.0;
// A rival whose evidence comes within this much of the chosen one's makes the choice a near tie,
// and each such rival takes this share off the evidence.
constexpr double kNearTie = 0.25;
constexpr double kNearTieShare = 0.25;

double narrowingEvidence(double narrowing)
{
    return std::max(0.0, kFullestNarrowing - std::abs(narrowing - kFullestNarrowing));
}

double leadOverRivals(const ChosenCandidate& chosen)
{
    if (chosen.rivals.empty())
        return 0.0;
    return std::max(0.0, chosen.score - *std::max_element(chosen.rivals.begin(), chosen.rivals.end()));
}

// Sister chromatids apart along the arms but joined at the entry: the midline's mean groove over
// the groove there, 0 without grooves read.
double grooveContrast(const std::vector<double>& grooves, std::size_t at)
{
    if (at >= grooves.size())
        return 0.0;
    const double mean = std::accumulate(grooves.begin(), grooves.end(), 0.0) / static_cast<double>(grooves.size());
    return std::max(0.0, mean - grooves[at]);
}

double endShare(std::size_t entries, std::size_t at, double halfWidth)
{
    const double rows = static_cast<double>(std::min(at, entries - 1 - at));
    const double fromEnd = rows / halfWidth;
    return (fromEnd + kEndFloor) / (fromEnd + kEndReach);
}

double nearTieShare(const ChosenCandidate& chosen)
{
    const auto nearTies = std::count_if(chosen.rivals.begin(), chosen.rivals.end(),
                                        [&](double rival) { return rival > chosen.score - kNearTie; });
    return 1.0 / (1.0 + kNearTieShare * static_cast<double>(nearTies));
}

} // namespace

double centromereConfidence(const CentromereCues& cues, const ChosenCandidate& chosen, double halfWidth)
{
    if (chosen.entry < 0 || static_cast<std::size_t>(chosen.entry) >= cues.widths.size() || !(halfWidth > 0.0))
        return 0.0;
    const auto at = static_cast<std::size_t>(chosen.entry);
    const double grooves = cues.grooves.size() == cues.widths.size() ? grooveContrast(cues.grooves, at) : 0.0;
    const double evidence = (narrowingEvidence(chosen.narrowing) + kLeadWeight * leadOverRivals(chosen) + grooves)
                            * endShare(cues.widths.size(), at, halfWidth) * nearTieShare(chosen);
    return evidence / (1.0 + evidence);
}

} // namespace chromosome_analyze
