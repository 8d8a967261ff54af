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
// evidence is scaled by (d + kEndFloor) / (d + kEndReach) at d sixths of the chromosome's length
// from the nearer end. In shares of the length the distance is how far the CI lies from the one a
// taper at the search's end gives; a sixth is a half-width of a chromosome three widths long.
constexpr double kEndFloor = 0.25;
constexpr double kEndReach = 1.0;
constexpr double kEndUnitShare = 1.0 / 6.0;
// A chromosome whose width varies along the search holds constrictions to read; along an even one
// the best dip stands little above the rest. The width's spread (standard deviation over mean)
// adds to the evidence at this weight.
constexpr double kSpreadWeight = 0.1;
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

// The profile's entries lie a pixel apart along the centreline.
double endShare(std::size_t entries, std::size_t at, double length)
{
    const double rows = static_cast<double>(std::min(at, entries - 1 - at));
    const double fromEnd = rows / (kEndUnitShare * length);
    return (fromEnd + kEndFloor) / (fromEnd + kEndReach);
}

// The standard deviation of the widths over their mean; 0 for no width.
double widthSpread(const std::vector<double>& widths)
{
    const double count = static_cast<double>(widths.size());
    const double mean = std::accumulate(widths.begin(), widths.end(), 0.0) / count;
    if (!(mean > 0.0))
        return 0.0;
    double squares = 0.0;
    for (const double width : widths)
        squares += (width - mean) * (width - mean);
    return std::sqrt(squares / count) / mean;
}

double nearTieShare(const ChosenCandidate& chosen)
{
    const auto nearTies = std::count_if(chosen.rivals.begin(), chosen.rivals.end(),
                                        [&](double rival) { return rival > chosen.score - kNearTie; });
    return 1.0 / (1.0 + kNearTieShare * static_cast<double>(nearTies));
}

} // namespace

double centromereConfidence(const CentromereCues& cues, const ChosenCandidate& chosen, double length)
{
    if (chosen.entry < 0 || static_cast<std::size_t>(chosen.entry) >= cues.widths.size() || !(length > 0.0))
        return 0.0;
    const auto at = static_cast<std::size_t>(chosen.entry);
    const double grooves = cues.grooves.size() == cues.widths.size() ? grooveContrast(cues.grooves, at) : 0.0;
    const double evidence = (narrowingEvidence(chosen.narrowing) + kLeadWeight * leadOverRivals(chosen) + grooves
                             + kSpreadWeight * widthSpread(cues.widths))
                            * endShare(cues.widths.size(), at, length) * nearTieShare(chosen);
    return evidence / (1.0 + evidence);
}

} // namespace chromosome_analyze
