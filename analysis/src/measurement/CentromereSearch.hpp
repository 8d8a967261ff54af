#pragma once

#include <centromere/Centromere.hpp>

#include <analysis/ChromosomeResult.hpp>

namespace chromosome_analyze {

/// What one search of a Centromere finds, as the library reports it.
struct CentromereSearch {
    int status = 0; ///< getCentromerePoints' status
    Candidate first;
    Candidate second;
    double ranking = 0.0;
    /// The width, mean weighted grey and combined series and the candidates' entries that the
    /// search saw; empty series after a failure.
    CrossSections sections;
};

/// Runs the search of `centromere` once, its series taken from the same sampling.
CentromereSearch searchCentromere(Centromere& centromere);

} // namespace chromosome_analyze
