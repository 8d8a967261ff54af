/*
 * Reads the ink along a straightened chromosome's midline, as a groove between its flanks or as
 * the midline's own strength. Both readings go row by row through one reused buffer, average the
 * midline columns and, only after the last row, divide by the median of the values gathered. A
 * result is therefore relative to the rows passed in: other rows give another scale.
 */
#include "measurement/MidlineGroove.hpp"

#include "Median.hpp"

#include <algorithm>
#include <cmath>

#include "AnalysisStop.hpp"
#include "measurement/InkAcross.hpp"

namespace chromosome_analyze {

namespace {

// The midline: half a pixel either side of the centre column.
constexpr int kMidlineHalfColumns = kColumnsPerPixel / 2;
// Below this median ink the grooves are not scaled up further: a chromosome with no ink on its
// midline has no groove to read.
constexpr double kLeastMedianInk = 1.0;

double meanBetween(const std::vector<double>& values, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i <= to; ++i)
        sum += values[static_cast<std::size_t>(i)];
    return sum / (to - from + 1);
}

double maxBetween(const std::vector<double>& values, int from, int to)
{
    return *std::max_element(values.begin() + from, values.begin() + to + 1);
}

// Strict on both sides, so at least one column lies beyond the midline left and right; a picture
// without columns fails as well.
bool hasRoomBesideMidline(const ResampledChromosome& straight)
{
    const int centre = straight.centreColumn;
    return centre - kMidlineHalfColumns > 0 && centre + kMidlineHalfColumns < straight.grey.cols - 1;
}

double midlineOf(const std::vector<double>& ink, int centre)
{
    return meanBetween(ink, centre - kMidlineHalfColumns, centre + kMidlineHalfColumns);
}

double inkScale(const std::vector<double>& midline)
{
    return std::max(median(midline), kLeastMedianInk);
}

} // namespace

std::vector<double> midlineGrooves(const ResampledChromosome& straight, const std::vector<int>& rows,
                                   double halfWidth, bool brightOnDark)
{
    std::vector<double> grooves(rows.size(), 0.0);
    const int centre = straight.centreColumn;
    const int last = straight.grey.cols - 1;
    if (rows.empty() || !hasRoomBesideMidline(straight))
        return grooves;
    const int reach = static_cast<int>(std::lround(halfWidth * kColumnsPerPixel));
    const int leftEnd = std::max(0, centre - reach);
    const int rightEnd = std::min(last, centre + reach);
    std::vector<double> midline(rows.size(), 0.0);
    // Only the columns from the left flank to the right one are read.
    const int first = std::min(leftEnd, centre - kMidlineHalfColumns);
    // The midline is read even where the half-width is narrower: unread columns stay 0 and would
    // pull its mean down.
    const int lastRead = std::max(rightEnd, centre + kMidlineHalfColumns);
    std::vector<double> ink;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        stopPoint();
        const int row = std::clamp(rows[i], 0, straight.grey.rows - 1);
        inkAcross(straight.grey, row, brightOnDark, first, lastRead, ink);
        midline[i] = midlineOf(ink, centre);
        // Without a column beyond the midline on both sides, maxBetween would get an empty range;
        // the groove stays 0, but the row still counts in the median.
        if (leftEnd < centre - kMidlineHalfColumns && rightEnd > centre + kMidlineHalfColumns) {
            // The weaker flank counts: flanks of 180 and 120 around a midline of 100 give 20, or
            // 0.2 at a median of 100.
            const double flanks = std::min(maxBetween(ink, leftEnd, centre - kMidlineHalfColumns - 1),
                                           maxBetween(ink, centre + kMidlineHalfColumns + 1, rightEnd));
            grooves[i] = flanks - midline[i];
        }
    }
    const double scale = inkScale(midline);
    for (double& groove : grooves)
        groove /= scale;
    return grooves;
}

std::vector<double> midlineInks(const ResampledChromosome& straight, const std::vector<int>& rows, bool brightOnDark)
{
    std::vector<double> midline(rows.size(), 0.0);
    if (rows.empty() || !hasRoomBesideMidline(straight))
        return midline;
    const int centre = straight.centreColumn;
    std::vector<double> ink;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        stopPoint();
        const int row = std::clamp(rows[i], 0, straight.grey.rows - 1);
        inkAcross(straight.grey, row, brightOnDark, centre - kMidlineHalfColumns, centre + kMidlineHalfColumns, ink);
        midline[i] = midlineOf(ink, centre);
    }
    const double scale = inkScale(midline);
    // At a median of 80 a midline of 100 becomes 0.25; one without ink becomes -1, as the scale is
    // at least 1.
    for (double& value : midline)
        value = value / scale - 1.0;
    return midline;
}

} // namespace chromosome_analyze
