#include "measurement/CentromereDecision.hpp"

#include <algorithm>
#include <cmath>

namespace chromosome_analyze {

namespace {

// The library's second candidate takes over from its first when its dip is deeper by this
// share of the half-width: the combined profile also follows the grey and the search's ends,
// while the constriction is where both chromatids narrow; a lesser difference is the unevenness
// of the outline.
constexpr double kDeeperByHalfWidths = 0.25;
// Any other dip of the profile takes over when it is deeper by this share: the library did not
// rank it second, so it must stand out further.
constexpr double kDeepestByHalfWidths = 0.5;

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

Dip dipAt(const std::vector<Dip>& dips, int entry, const std::vector<double>& widths)
{
    for (const Dip& dip : dips)
        if (dip.entry == entry)
            return dip;
    return {entry, depthAt(widths, static_cast<std::size_t>(entry))};
}

// Deeper by at least `margin`, and deeper at all: a chromosome without a width gives no margin.
bool isDeeper(const Dip& dip, const Dip& than, double margin)
{
    return dip.depth > than.depth && dip.depth >= than.depth + margin;
}

Dip deepestOf(const std::vector<Dip>& dips)
{
    Dip deepest;
    for (const Dip& dip : dips)
        if (dip.depth > deepest.depth)
            deepest = dip;
    return deepest;
}

double deepestOtherThan(const std::vector<Dip>& dips, int entry)
{
    double deepest = 0.0;
    for (const Dip& dip : dips)
        if (dip.entry != entry)
            deepest = std::max(deepest, dip.depth);
    return deepest;
}

// How much narrower the chromosome is at the centromere than at its widest (0-1), plus how far
// its dip outdoes the deepest other one, in half-widths; mapped to 0-1 by x / (1 + x). A
// centromere that is neither narrower than the arms nor deeper than any other dip lies where the
// search ends, and is the least sure.
double confidenceOf(const std::vector<double>& widths, const Dip& chosen, double rival, double halfWidth)
{
    const double widest = *std::max_element(widths.begin(), widths.end());
    if (!(halfWidth > 0.0) || !(widest > 0.0))
        return 0.0;
    const double narrowing = 1.0 - widths[static_cast<std::size_t>(chosen.entry)] / widest;
    const double lead = std::max(0.0, chosen.depth - rival) / halfWidth;
    const double evidence = std::max(0.0, narrowing) + lead;
    return evidence / (1.0 + evidence);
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

CentromereDecision decideCentromere(const std::vector<double>& widths, int firstEntry, int secondEntry, double halfWidth)
{
    CentromereDecision decision{firstEntry, "combined profile", 0.0};
    if (widths.empty() || firstEntry < 0 || static_cast<std::size_t>(firstEntry) >= widths.size())
        return decision;
    const std::vector<Dip> dips = dipsOf(widths);
    const Dip first = dipAt(dips, firstEntry, widths);
    Dip chosen = first;
    if (secondEntry >= 0 && static_cast<std::size_t>(secondEntry) < widths.size()) {
        const Dip second = dipAt(dips, secondEntry, widths);
        if (isDeeper(second, first, kDeeperByHalfWidths * halfWidth))
            chosen = second;
    }
    if (chosen.entry != first.entry) {
        decision.entry = chosen.entry;
        decision.cue = "deeper dip";
    } else {
        const Dip deepest = deepestOf(dips);
        if (isDeeper(deepest, first, kDeepestByHalfWidths * halfWidth)) {
            chosen = deepest;
            decision.entry = chosen.entry;
            decision.cue = "deepest dip";
        }
    }
    decision.confidence = confidenceOf(widths, chosen, deepestOtherThan(dips, chosen.entry), halfWidth);
    return decision;
}

} // namespace chromosome_analyze
