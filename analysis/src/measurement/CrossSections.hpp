#pragma once

#include <centromere/Centromere.hpp>

#include <analysis/ChromosomeResult.hpp>

namespace chromosome_analyze {

/// The width, mean weighted grey and combined series and the candidates' entries that the last
/// successful search of `centromere` saw, as the library reports them. Empty series without one.
CrossSections searchCrossSections(const Centromere& centromere);

} // namespace chromosome_analyze
