/*
 * Lets the library fill one struct in place and drops it whole on a negative status, so no
 * half-filled series escape.
 */
#include "measurement/CrossSections.hpp"

namespace chromosome_analyze {

CrossSections searchCrossSections(const Centromere& centromere)
{
    CrossSections sections;
    if (centromere.getSearchProfiles(sections.widths, sections.means, sections.combined, sections.firstEntry,
                                     sections.secondEntry) < 0)
        return {};
    return sections;
}

} // namespace chromosome_analyze
