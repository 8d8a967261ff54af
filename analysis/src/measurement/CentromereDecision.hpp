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

/// What the decision reads along the search, one value per profile entry.
struct CentromereCues {
    std::vector<double> widths;   ///< the chromosome's width, pixels
    std::vector<double> combined; ///< the library's combined profile: lowest at its first candidate
    std::vector<double> grooves;  ///< the midline groove (see midlineGrooves); empty: none read
    int firstEntry = -1;          ///< the library's first candidate
    int secondEntry = -1;         ///< the library's second candidate, -1 without one
    std::vector<double> evidenceWidths; ///< the width the evidence reads at the candidates, pixels
                                        ///< (see inkWidths); empty: `widths`
    std::vector<double> midlineInks;    ///< the midline's ink (see midlineInks); empty: not read
    std::vector<double> bends;          ///< the centreline's bend (see centrelineBends); empty: not read
};

/// The host's choice of centromere over the search's profiles, and why.
struct CentromereDecision {
    int entry = -1;          ///< profile entry of the chosen candidate
    int position = -1;       ///< the entry where the centromere lies: `entry`, or one beyond the
                             ///< profile at the search's end row (see openDipPosition)
    std::string cue;         ///< what decided: "combined profile" (the library's first), "deeper dip"
                             ///< (its second), "deepest dip" (another dip of the width profile) or
                             ///< "midline ink" (the row of the most, where no dip shows)
    double confidence = 0.0; ///< 0-1: how surely the chosen entry is the centromere
};

/// Every local minimum of `widths` (pixels, one per profile entry) with its depth, a plateau
/// counted once at its middle, in order along the profile.
std::vector<Dip> dipsOf(const std::vector<double>& widths);

/// Chooses the centromere among the dips of the width and the library's two candidates (and,
/// where none dips by a tenth of a half-width, the row of the midline's most ink): the one
/// whose evidence width dips deepest (in half-widths of `halfWidth` px), narrows most, stands best
/// on the combined profile and shows its sister chromatids joined, and, where read, whose midline
/// holds the most stain (weighed the more, the less banded the chromosome) and where the
/// centreline bends; on a bright chromosome a dip still open at the profile's end lies at the
/// search's end row. The confidence is centromereConfidence's for the chromosome's `length` px,
/// with the other candidates as rivals.
CentromereDecision decideCentromere(const CentromereCues& cues, double halfWidth, double length);

} // namespace chromosome_analyze
