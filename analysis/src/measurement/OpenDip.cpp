#include "measurement/OpenDip.hpp"

#include "measurement/CentrelineResampling.hpp"

namespace chromosome_analyze {

namespace {

// A width is read in whole columns: a fall of one column is an edge's own step, not a taper.
constexpr double kLeastFall = 1.0 / kColumnsPerPixel;

} // namespace

// A width still falling at the profile's end is a dip whose bottom the profile does not hold:
// the constriction lies nearer the tip than the outermost entry, as far out as the search's own
// end row (the profile's entries start one row inside the rows searched).
int openDipPosition(const std::vector<double>& widths, int entry)
{
    const int count = static_cast<int>(widths.size());
    if (count < 2)
        return entry;
    const auto at = [&widths](int i) { return widths[static_cast<std::size_t>(i)]; };
    if (entry == 0 && at(1) - at(0) > kLeastFall)
        return -1;
    if (entry == count - 1 && at(count - 2) - at(count - 1) > kLeastFall)
        return count;
    return entry;
}

} // namespace chromosome_analyze
