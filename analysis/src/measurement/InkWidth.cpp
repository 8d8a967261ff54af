#include "measurement/InkWidth.hpp"

#include <algorithm>
#include <cmath>

#include "AnalysisStop.hpp"
#include "measurement/InkAcross.hpp"

namespace chromosome_analyze {

namespace {

// How far across the centreline the ink is read, in half-widths: the whole chromosome and the
// background beside it, little of a neighbour.
constexpr double kReachHalfWidths = 2.0;
// The share of the way from a row's faintest ink to its strongest where the chromosome's edge
// is read, as the width mask reads it from the chromosome's contrast as a whole.
constexpr double kEdgeShare = 0.3;

// The width, in pixels, of the columns from `from` to `to` whose ink reaches the edge level.
double widthAbove(const std::vector<double>& ink, int from, int to)
{
    const auto begin = ink.begin() + from;
    const auto end = ink.begin() + to + 1;
    const auto [faintest, strongest] = std::minmax_element(begin, end);
    if (!(*strongest > *faintest))
        return 0.0;
    const double level = *faintest + kEdgeShare * (*strongest - *faintest);
    const auto reaches = [level](double value) { return value >= level; };
    const auto first = std::find_if(begin, end, reaches);
    const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), reaches);
    const auto columns = std::distance(first, last.base());
    return static_cast<double>(columns) / kColumnsPerPixel;
}

} // namespace

std::vector<double> inkWidths(const ResampledChromosome& straight, const std::vector<int>& rows, double halfWidth,
                              bool brightOnDark)
{
    std::vector<double> widths(rows.size(), 0.0);
    if (straight.grey.empty() || !(halfWidth > 0.0))
        return widths;
    const int centre = straight.centreColumn;
    const int reach = static_cast<int>(std::lround(kReachHalfWidths * halfWidth * kColumnsPerPixel));
    const int from = std::clamp(centre - reach, 0, straight.grey.cols - 1);
    const int to = std::clamp(centre + reach, 0, straight.grey.cols - 1);
    std::vector<double> ink;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        stopPoint();
        const int row = std::clamp(rows[i], 0, straight.grey.rows - 1);
        inkAcross(straight.grey, row, brightOnDark, from, to, ink);
        widths[i] = widthAbove(ink, from, to);
    }
    return widths;
}

} // namespace chromosome_analyze
