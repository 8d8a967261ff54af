#include "measurement/CentrelineBend.hpp"

#include <algorithm>
#include <cmath>

namespace chromosome_analyze {

namespace {

// The chords reach two half-widths either way: beyond the constriction itself, within the arms.
constexpr double kChordHalfWidths = 2.0;
// Below this angle the centreline only curves, as a whole arm lying in an arc does.
constexpr double kGentlestBend = 0.3;

double angleBetween(const cv::Point2d& back, const cv::Point2d& on)
{
    const double lengths = std::hypot(back.x, back.y) * std::hypot(on.x, on.y);
    if (!(lengths > 0.0))
        return 0.0;
    return std::acos(std::clamp(back.dot(on) / lengths, -1.0, 1.0));
}

} // namespace

std::vector<double> centrelineBends(const ResampledChromosome& straight, const std::vector<int>& rows,
                                    double halfWidth)
{
    std::vector<double> bends(rows.size(), 0.0);
    const int last = static_cast<int>(straight.centreline.size()) - 1;
    if (last < 1 || !(halfWidth > 0.0))
        return bends;
    const int chord = std::max(1, static_cast<int>(std::lround(kChordHalfWidths * halfWidth)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = std::clamp(rows[i], 0, last);
        const cv::Point2d& at = straight.centreline[static_cast<std::size_t>(row)];
        const cv::Point2d& back = straight.centreline[static_cast<std::size_t>(std::max(0, row - chord))];
        const cv::Point2d& on = straight.centreline[static_cast<std::size_t>(std::min(last, row + chord))];
        bends[i] = std::max(0.0, angleBetween(at - back, on - at) - kGentlestBend);
    }
    return bends;
}

} // namespace chromosome_analyze
