#pragma once

#include <optional>

namespace chromosome_analyze {

/// A centromere at one tip of the chromosome, taken instead of the search's interior candidate,
/// with the evidence for it.
struct TerminalCentromere {
    bool atStart = true;       ///< at the tip where the axis starts; else at the tip where it ends
    double fromTip = 0.0;      ///< how far the evidence lies from that tip, in half-widths
    const char* evidence = ""; ///< what decided it, as the report says
};

/// The evidence for a terminal centromere: the search's narrowest cross-section in a tip's
/// taper, or sister chromatids that meet at a tip.
constexpr const char* kTerminalEvidence = "narrowest where the search ends";
constexpr const char* kSistersEvidence = "sister chromatids meet at the tip";

/// The centromere at a tip when the narrowest cross-section the search found, `atFirst` pixels
/// from the start tip of an axis `length` long, lies in that tip's taper (closer to it than
/// kTerminalHalfWidths half-widths): the search stops there, the chromosome still narrowing
/// towards the tip, and no arm fits beyond. Empty otherwise, or without a width.
std::optional<TerminalCentromere> terminalCentromere(double atFirst, double length, double halfWidth);

} // namespace chromosome_analyze
