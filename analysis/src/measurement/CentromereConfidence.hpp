#pragma once

#include <vector>

#include "measurement/CentromereDecision.hpp"

namespace chromosome_analyze {

/// The candidate the decision took and how strongly the evidence speaks for it and its rivals.
struct ChosenCandidate {
    int entry = -1;              ///< profile entry of the chosen candidate
    double score = 0.0;          ///< its evidence, as the decision weighs it
    double narrowing = 0.0;      ///< 1 - width / widest there
    std::vector<double> rivals;  ///< the other candidates' evidence
};

/// 0-1: how surely `chosen` is the centromere of the chromosome whose profiles are `cues`, `length`
/// px along its centreline. It rises with the constriction, the lead over the best rival, the
/// sister chromatids joined there but apart on the arms and the width's spread along the search;
/// it falls near the search's ends (in shares of the length) and with every rival of nearly the
/// same evidence. 0 for an entry outside the profile or no length.
double centromereConfidence(const CentromereCues& cues, const ChosenCandidate& chosen, double length);

} // namespace chromosome_analyze
