#pragma once

#include <optional>

#include <analysis/ChromosomeResult.hpp>

namespace chromosome_analyze {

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
