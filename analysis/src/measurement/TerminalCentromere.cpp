#include "measurement/TerminalCentromere.hpp"

#include <algorithm>

namespace chromosome_analyze {

namespace {

// The search leaves half a half-width out at each tip, and a tip tapers over about one
// half-width. A candidate within a quarter half-width of where the search stops is the search's
// edge, not a constriction found; the short arms of the shortest acrocentric chromosomes reach
// a whole half-width and more.
constexpr double kTerminalHalfWidths = 0.75;

} // namespace

std::optional<TerminalCentromere> terminalCentromere(double atFirst, double length, double halfWidth)
{
    if (halfWidth <= 0.0 || length <= 0.0)
        return std::nullopt;
    const bool atStart = atFirst <= length - atFirst;
    const double fromTip = std::min(atFirst, length - atFirst) / halfWidth;
    if (fromTip >= kTerminalHalfWidths)
        return std::nullopt;
    return TerminalCentromere{atStart, fromTip, kTerminalEvidence};
}

} // namespace chromosome_analyze
