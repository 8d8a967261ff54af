#include "measurement/CentromereDecision.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measurement/CentromereConfidence.hpp"
#include "measurement/MidlineBanding.hpp"
#include "measurement/OpenDip.hpp"

namespace chromosome_analyze {

namespace {

// The weights of the evidence for a candidate, beside its dip's depth in half-widths. Narrowing
// (1 - width / widest) tells a constriction of a wide chromosome from the unevenness of a thin
// one; the combined profile's standing (0 at the library's first candidate, 1 at its worst) also
// follows the grey; a groove along the midline shows sister chromatids apart, as on the arms,
// while at the centromere they are joined.
constexpr double kNarrowingWeight = 0.5;
constexpr double kCombinedWeight = 0.5;
constexpr double kGrooveWeight = 0.25;
// Where they are read (the ink on bright chromosomes, the bend on all): the midline holds the
// most stain where the sister chromatids are joined, and a chromosome bends at its centromere as
// at a hinge. Both are small beside the width's evidence: they break its near ties; a bend of a
// radian beyond a gentle curve counts as a quarter of a half-width of depth. The ink's weight
// follows how banded the chromosome is (midlineInkWeight).
constexpr double kBendWeight = 0.25;
// On a small bright chromosome the blur can fill the constriction in. Where no candidate dips by
// this much (in half-widths) the width shows none, and the row whose midline holds the most ink,
// where the sister chromatids are joined, is a candidate too.
constexpr double kShallowestConstriction = 0.1;

double widestBetween(const std::vector<double>& widths, std::size_t from, std::size_t to)
{
    return *std::max_element(widths.begin() + static_cast<std::ptrdiff_t>(from),
                             widths.begin() + static_cast<std::ptrdiff_t>(to));
}

// How far `widths[at]` lies below the lower of the widest points before and after it.
double depthAt(const std::vector<double>& widths, std::size_t at)
{
    const double before = widestBetween(widths, 0, at + 1);
    const double after = widestBetween(widths, at, widths.size());
    return std::min(before, after) - widths[at];
}

bool isEntryOf(const std::vector<double>& widths, int entry)
{
    return entry >= 0 && static_cast<std::size_t>(entry) < widths.size();
}

// The dips of the width and the library's candidates, each once, in order along the profile.
std::vector<int> candidateEntries(const CentromereCues& cues)
{
    std::vector<int> entries;
    for (const Dip& dip : dipsOf(cues.widths))
        entries.push_back(dip.entry);
    for (const int entry : {cues.firstEntry, cues.secondEntry})
        if (isEntryOf(cues.widths, entry))
            entries.push_back(entry);
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

// The entry whose midline holds the most ink, or -1 where the ink is not read.
int mostInkEntry(const CentromereCues& cues)
{
    if (cues.midlineInks.size() != cues.widths.size() || cues.midlineInks.empty())
        return -1;
    return static_cast<int>(std::max_element(cues.midlineInks.begin(), cues.midlineInks.end()) - cues.midlineInks.begin());
}

// The entry of the most midline ink where no candidate of `entries` dips by
// kShallowestConstriction half-widths in `widths`, or -1.
int inkPeakWithoutConstriction(const CentromereCues& cues, const std::vector<double>& widths,
                               const std::vector<int>& entries, double halfWidth)
{
    for (const int entry : entries)
        if (depthAt(widths, static_cast<std::size_t>(entry)) > kShallowestConstriction * halfWidth)
            return -1;
    return mostInkEntry(cues);
}

// Where each entry stands on the combined profile: 0 at its lowest, 1 at its highest; 0 for a
// flat or missing profile.
std::vector<double> combinedStanding(const CentromereCues& cues)
{
    std::vector<double> standing(cues.widths.size(), 0.0);
    if (cues.combined.size() != cues.widths.size() || cues.combined.empty())
        return standing;
    const auto [lowest, highest] = std::minmax_element(cues.combined.begin(), cues.combined.end());
    const double range = *highest - *lowest;
    if (!(range > 0.0))
        return standing;
    for (std::size_t i = 0; i < standing.size(); ++i)
        standing[i] = (cues.combined[i] - *lowest) / range;
    return standing;
}

// The width the evidence reads: the evidence widths where there is one per entry.
const std::vector<double>& readWidths(const CentromereCues& cues)
{
    return cues.evidenceWidths.size() == cues.widths.size() ? cues.evidenceWidths : cues.widths;
}

struct Evidence {
    std::vector<double> narrowing;
    std::vector<double> standing;
};

Evidence evidenceOf(const CentromereCues& cues)
{
    const std::vector<double>& widths = readWidths(cues);
    Evidence evidence{std::vector<double>(widths.size(), 0.0), combinedStanding(cues)};
    const double widest = *std::max_element(widths.begin(), widths.end());
    if (widest > 0.0)
        for (std::size_t i = 0; i < widths.size(); ++i)
            evidence.narrowing[i] = std::max(0.0, 1.0 - widths[i] / widest);
    return evidence;
}

// `values[at]`, or 0 for a cue not read along the whole profile.
double readAt(const std::vector<double>& values, const CentromereCues& cues, std::size_t at)
{
    return values.size() == cues.widths.size() ? values[at] : 0.0;
}

double scoreOf(const CentromereCues& cues, const Evidence& evidence, int entry, double halfWidth, double inkWeight)
{
    const auto at = static_cast<std::size_t>(entry);
    return depthAt(readWidths(cues), at) / halfWidth + kNarrowingWeight * evidence.narrowing[at]
           - kCombinedWeight * evidence.standing[at] - kGrooveWeight * readAt(cues.grooves, cues, at)
           + inkWeight * readAt(cues.midlineInks, cues, at) + kBendWeight * readAt(cues.bends, cues, at);
}

std::vector<double> scoresOf(const CentromereCues& cues, const Evidence& evidence, const std::vector<int>& entries,
                             double halfWidth, double inkWeight)
{
    std::vector<double> scores;
    for (const int entry : entries)
        scores.push_back(scoreOf(cues, evidence, entry, halfWidth, inkWeight));
    return scores;
}

// The entry where the centromere lies. On a bright chromosome the evidence reads the ink width at
// each row's own contrast, and a dip still open at the search's end is a constriction lying
// further out, as an acrocentric's does; a dark chromosome's outline falls there with its tip's
// taper as often, and its outermost entry stands.
int centromerePosition(const CentromereCues& cues, int entry)
{
    if (cues.evidenceWidths.size() != cues.widths.size())
        return entry;
    return openDipPosition(cues.evidenceWidths, entry);
}

const char* cueFor(const CentromereCues& cues, int entry, const std::vector<int>& constrictions)
{
    if (entry == cues.firstEntry)
        return "combined profile";
    if (entry == cues.secondEntry)
        return "deeper dip";
    return std::binary_search(constrictions.begin(), constrictions.end(), entry) ? "deepest dip" : "midline ink";
}

// `entry` among the sorted `entries`, once; nothing for -1.
void addCandidate(std::vector<int>& entries, int entry)
{
    if (entry < 0)
        return;
    const auto at = std::lower_bound(entries.begin(), entries.end(), entry);
    if (at == entries.end() || *at != entry)
        entries.insert(at, entry);
}

// The scores of the candidates other than the chosen one that are `constrictions`: a row taken
// for its ink alone is no rival constriction to the confidence.
std::vector<double> rivalsAmong(const std::vector<int>& entries, const std::vector<double>& scores, std::size_t chosen,
                                const std::vector<int>& constrictions)
{
    std::vector<double> rivals;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i != chosen && std::binary_search(constrictions.begin(), constrictions.end(), entries[i]))
            rivals.push_back(scores[i]);
    return rivals;
}

// The index of the first of the highest scores, or scores.size() when none is a number.
std::size_t strongest(const std::vector<double>& scores)
{
    std::size_t best = scores.size();
    double highest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i] > highest) {
            highest = scores[i];
            best = i;
        }
    return best;
}

} // namespace

std::vector<Dip> dipsOf(const std::vector<double>& widths)
{
    std::vector<Dip> dips;
    const std::size_t count = widths.size();
    std::size_t i = 0;
    while (i < count) {
        std::size_t end = i; // the plateau of equal widths from i to end
        while (end + 1 < count && widths[end + 1] == widths[i])
            ++end;
        const bool lowerBefore = i > 0 && widths[i - 1] < widths[i];
        const bool lowerAfter = end + 1 < count && widths[end + 1] < widths[i];
        if (!lowerBefore && !lowerAfter) {
            const std::size_t middle = (i + end) / 2;
            dips.push_back({static_cast<int>(middle), depthAt(widths, middle)});
        }
        i = end + 1;
    }
    return dips;
}

CentromereDecision decideCentromere(const CentromereCues& cues, double halfWidth, double length)
{
    CentromereDecision decision{cues.firstEntry, cues.firstEntry, "combined profile", 0.0};
    if (!isEntryOf(cues.widths, cues.firstEntry) || !(halfWidth > 0.0))
        return decision;
    const Evidence evidence = evidenceOf(cues);
    std::vector<int> entries = candidateEntries(cues);
    const std::vector<int> constrictions = entries;
    addCandidate(entries, inkPeakWithoutConstriction(cues, readWidths(cues), constrictions, halfWidth));
    const double inkWeight = midlineInkWeight(midlineBanding(cues.midlineInks, halfWidth));
    const std::size_t best = strongest(scoresOf(cues, evidence, entries, halfWidth, inkWeight));
    if (best == entries.size())
        return decision;
    decision.entry = entries[best];
    decision.position = centromerePosition(cues, decision.entry);
    decision.cue = cueFor(cues, decision.entry, constrictions);
    // The confidence reads the evidence at the banded chromosome's ink weight, where its scale
    // was set: a near tie the ink breaks on an unbanded chromosome is no surer for it.
    const std::vector<double> scores = scoresOf(cues, evidence, entries, halfWidth, kMidlineInkWeight);
    ChosenCandidate chosen{decision.entry, scores[best], evidence.narrowing[static_cast<std::size_t>(decision.entry)],
                           rivalsAmong(entries, scores, best, constrictions)};
    decision.confidence = centromereConfidence(cues, chosen, length);
    return decision;
}

} // namespace chromosome_analyze
