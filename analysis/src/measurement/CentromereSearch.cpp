/*
 * Gathers one library call's candidates, ranking and series into a single result, leaving its
 * status for the caller to check.
 */
#include "measurement/CentromereSearch.hpp"

namespace chromosome_analyze {

CentromereSearch searchCentromere(Centromere& centromere)
{
    CentromereSearch search;
    // Must stay a reference: filling a copy would return empty series.
    CrossSections& sections = search.sections;
    search.status = centromere.getCentromerePointsAndProfiles(
        search.first.point, search.second.point, search.first.confidence, search.second.confidence, search.ranking,
        sections.widths, sections.means, sections.combined, sections.firstEntry, sections.secondEntry);
    return search;
}

} // namespace chromosome_analyze
