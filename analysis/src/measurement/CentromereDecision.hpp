#pragma once

#include <string>
#include <vector>

namespace chromosome_analyze {

/// A constriction of the width profile: a local minimum and how deep it dips, in pixels, below
/// the lower of the widest points on either side of it.
struct Dip {
    int entry = 0;
    double depth = 0.0;
};

/// The host's choice of centromere over the search's profiles, and why.
struct CentromereDecision {
    int entry = -1;          ///< profile entry of the centromere
    std::string cue;         ///< what decided: "combined profile" (the library's first), "deeper dip"
                             ///< (its second) or "deepest dip" (another dip of the width profile)
    double confidence = 0.0; ///< 0-1: how surely the chosen dip is the centromere
};

/// Every local minimum of `widths` (pixels, one per profile entry) with its depth, a plateau
/// counted once at its middle, in order along the profile.
std::vector<Dip> dipsOf(const std::vector<double>& widths);

/// Chooses the centromere's profile entry: the library's first candidate (`firstEntry`) unless
/// its second (`secondEntry`) dips deeper by a quarter of the chromosome's `halfWidth` (pixels),
/// or the deepest dip of all by half of it.
/// The confidence rises with how much narrower the chosen entry is than the widest one and with
/// how far its dip outdoes every other dip of the profile.
CentromereDecision decideCentromere(const std::vector<double>& widths, int firstEntry, int secondEntry,
                                     double halfWidth);

} // namespace chromosome_analyze
