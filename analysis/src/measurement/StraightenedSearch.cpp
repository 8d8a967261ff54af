#include "measurement/StraightenedSearch.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <centromere/Centromere.hpp>

#include "measurement/CentrelineBend.hpp"
#include "measurement/CentromereDecision.hpp"
#include "measurement/CentromereSearch.hpp"
#include "measurement/InkWidth.hpp"
#include "measurement/MidlineGroove.hpp"

namespace chromosome_analyze {

namespace {

// The centromere search needs at least this many axis points.
constexpr int kFewestSearchRows = 3;

// How much of each tip a bright chromosome's search leaves out, in half-widths. The half-width
// is read from the outline's distance map: on a brightfield chromosome it is about 0.9 of half
// the straight mask's median width, on a bright one, whose width mask trims the stain's halo,
// about the whole of it. Leaving out 0.9 of it there starts the search as far into the tip's
// taper, in the chromosome's own width, as on brightfield.
constexpr double kBrightTipShare = 0.9;

// The rows searched: the tips narrow over about a half-width, like a constriction, and are
// left out; a chromosome too short for that is searched around its middle.
std::vector<cv::Point> searchRows(const ResampledChromosome& straight, double halfWidth, bool brightOnDark)
{
    const int last = static_cast<int>(straight.centreline.size()) - 1;
    const double tip = brightOnDark ? kBrightTipShare * halfWidth : halfWidth;
    int from = static_cast<int>(std::ceil(tip));
    int to = static_cast<int>(std::floor(straight.length - tip));
    if (to - from + 1 < kFewestSearchRows) {
        from = std::max(0, last / 2 - 1);
        to = std::min(last, from + kFewestSearchRows - 1);
    }
    std::vector<cv::Point> rows;
    for (int row = from; row <= to; ++row)
        rows.emplace_back(straight.centreColumn, row);
    return rows;
}

SearchSettings inColumns(const SearchSettings& settings)
{
    SearchSettings scaled = settings;
    scaled.gaussSigma = settings.gaussSigma * kColumnsPerPixel;
    scaled.gaussMean = settings.gaussMean * kColumnsPerPixel;
    scaled.maxOffset = settings.maxOffset * kColumnsPerPixel;
    return scaled;
}

cv::Point imagePoint(const ResampledChromosome& straight, int row, cv::Point origin)
{
    const cv::Point2d at = straight.centreline[static_cast<std::size_t>(row)];
    return cv::Point(cvRound(at.x), cvRound(at.y)) + origin;
}

// One point per row searched, so that profile entry j still belongs to axis point j + 1.
std::vector<cv::Point> imageAxis(const ResampledChromosome& straight, const std::vector<cv::Point>& rows,
                                 cv::Point origin)
{
    std::vector<cv::Point> axis;
    axis.reserve(rows.size());
    for (const cv::Point& row : rows)
        axis.push_back(imagePoint(straight, row.y, origin));
    return axis;
}

void measureArms(const ResampledChromosome& straight, int centromereRow, cv::Point origin, ChromosomeResult& result)
{
    result.axisLength = straight.length;
    const double position = static_cast<double>(centromereRow);
    const bool shortArmAtStart = position <= straight.length - position;
    result.shortArm = std::min(position, straight.length - position);
    result.longArm = straight.length - result.shortArm;
    result.centromericIndex = straight.length > 0.0 ? result.shortArm / straight.length : 0.0;
    const cv::Point2d tip = shortArmAtStart ? straight.centreline.front() : straight.centreline.back();
    result.shortArmEnd = cv::Point(cvRound(tip.x), cvRound(tip.y)) + origin;
}

// A centromere at a tip: the arms follow the tip. The search starts a half-width in from each
// tip, so a decision in a tip's taper (see terminalCentromere) comes only from a chromosome too
// short to leave that much out; sister chromatids meeting at a tip are evidence of their own.
void applyTerminalCentromere(const ResampledChromosome& straight, const std::optional<TerminalCentromere>& terminal,
                             cv::Point origin, ChromosomeResult& result)
{
    result.terminal = terminal;
    if (!result.terminal)
        return;
    const int tipRow = result.terminal->atStart ? 0 : static_cast<int>(straight.centreline.size()) - 1;
    measureArms(straight, tipRow, origin, result);
    result.centromere = result.shortArmEnd;
    result.centromereCue = result.terminal->evidence;
    result.sections.centromereEntry = -1;
}

// The profiles' widths are in columns; the plots and the reader want pixels.
CrossSections inPixels(CrossSections sections)
{
    for (double& width : sections.widths)
        width /= kColumnsPerPixel;
    return sections;
}

// The rows the profile entries were sampled at: entry j at search row j + 1.
std::vector<int> entryRows(const std::vector<cv::Point>& rows, std::size_t entries)
{
    std::vector<int> sampled;
    for (std::size_t j = 0; j < entries && j + 1 < rows.size(); ++j)
        sampled.push_back(rows[j + 1].y);
    return sampled;
}

CentromereCues cuesOf(const CrossSections& sections, const ResampledChromosome& straight,
                      const std::vector<cv::Point>& rows, double halfWidth, bool brightOnDark)
{
    const std::vector<int> sampled = entryRows(rows, sections.widths.size());
    const bool sampledAll = sampled.size() == sections.widths.size();
    std::vector<double> grooves =
        sampledAll ? midlineGrooves(straight, sampled, halfWidth, brightOnDark) : std::vector<double>{};
    // On a bright chromosome the grey is the stain on the DNA: a band that is dim all across
    // narrows the mask but not the ink at the row's own contrast, a constriction narrows both.
    std::vector<double> evidenceWidths =
        sampledAll && brightOnDark ? inkWidths(straight, sampled, halfWidth, brightOnDark) : std::vector<double>{};
    // There too the midline's ink follows the amount of DNA; a dark chromosome's grey follows its
    // bands. The centreline's bend follows the shape alone, so it is read on both.
    const bool readInk = sampledAll && brightOnDark;
    std::vector<double> inks = readInk ? midlineInks(straight, sampled, brightOnDark) : std::vector<double>{};
    std::vector<double> bends = sampledAll ? centrelineBends(straight, sampled, halfWidth) : std::vector<double>{};
    return {sections.widths,      sections.combined,         std::move(grooves),
            sections.firstEntry, sections.secondEntry,     std::move(evidenceWidths),
            std::move(inks),     std::move(bends)};
}

} // namespace

int searchStraightened(const ResampledChromosome& straight, cv::Point origin, double halfWidth, bool brightOnDark,
                       const SearchSettings& settings, const std::optional<TerminalCentromere>& sisterTip,
                       MessageQueue& queue, ChromosomeResult& result)
{
    const std::vector<cv::Point> rows = searchRows(straight, halfWidth, brightOnDark);
    const SearchSettings scaled = inColumns(settings);
    Centromere centromere(straight.grey, straight.mask, rows, scaled.windowPercent, scaled.gaussSigma,
                          scaled.gaussMean, scaled.maxOffset);
    CentromereSearch search = searchCentromere(centromere);
    const int status = search.status;
    result.centromereStatus = status;
    centromere.getMsgQueue(queue);
    result.axis = imageAxis(straight, rows, origin);
    if (status < 0)
        return status;
    const cv::Point first = search.first.point;
    result.first = {imagePoint(straight, first.y, origin), search.first.confidence};
    result.second = {imagePoint(straight, search.second.point.y, origin), search.second.confidence};
    result.ranking = search.ranking;
    CrossSections sections = inPixels(std::move(search.sections));
    const CentromereDecision decision =
        decideCentromere(cuesOf(sections, straight, rows, halfWidth, brightOnDark), halfWidth, straight.length);
    // Entry j was sampled at search row j + 1, and the rows follow one another.
    const int row = decision.entry >= 0 ? rows[1].y + decision.position : first.y;
    result.centromere = imagePoint(straight, row, origin);
    result.centromereCue = decision.cue;
    result.confidence = decision.confidence;
    sections.centromereEntry = decision.entry;
    result.sections = std::move(sections);
    measureArms(straight, row, origin, result);
    applyTerminalCentromere(straight, sisterTip ? sisterTip : terminalCentromere(row, straight.length, halfWidth),
                            origin, result);
    return status;
}

} // namespace chromosome_analyze
