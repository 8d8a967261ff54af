/*
 * Draws the two pictures of the report: the overlay on the grey image and the profile plot of a
 * single chromosome. For the overlay, a layout computed from the results fixes the canvas frame
 * and the places of rings and labels, and the drawing then follows it in layers from outlines up
 * to text. For the plot, series and markers go through one mapping from entry and value to pixel,
 * so they line up horizontally, while each series is stretched to its own range.
 */
#include "Drawing.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include <opencv2/imgproc.hpp>

#include "OverlayLayout.hpp"
#include "OverlayText.hpp"

namespace chromosome_analyze {

namespace {

// Colours are BGR.
const cv::Scalar kOutlineColour(60, 170, 60);
// Used for a chromosome that was analysed but has no centromere located.
const cv::Scalar kFailedColour(200, 0, 200);
const cv::Scalar kOtherColour(0, 190, 230); // not a chromosome: cluster, nucleus, debris
const cv::Scalar kAxisColour(230, 150, 0);
const cv::Scalar kFirstColour(0, 0, 230);
const cv::Scalar kSecondColour(0, 165, 255);
const cv::Scalar kLabelColour(120, 40, 0);
const cv::Scalar kWidthColour(40, 150, 40);
const cv::Scalar kMeanColour(200, 90, 0);
const cv::Scalar kCombinedColour(30, 30, 30);
const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kGridColour(215, 215, 215);

constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
// A label touching its chromosome needs no leader line.
constexpr double kShortestLeader = 3.0;
// Three pixels of white under a line one pixel wide leave about one pixel of white on each side.
constexpr int kLeaderHalo = 3;

constexpr int kPlotWidth = 560;
constexpr int kPlotHeight = 300;
constexpr int kPlotLeft = 40;
constexpr int kPlotRight = 20;
// Leaves room for the legend above the plot: its four lines sit at 18, 34, 50 and 66, the last
// just above the frame at 70. A fifth line would run into the curves.
constexpr int kPlotTop = 70;
constexpr int kPlotBottom = 30;
constexpr double kLegendScale = 0.42;
constexpr int kLegendLine = 16;
constexpr int kLegendTop = 18;
constexpr int kConfidenceColumn = kPlotWidth - 170;
constexpr int kAxisCaptionHalfWidth = 30;
constexpr int kAxisCaptionLift = 10;

// The format must hold exactly one floating-point conversion, as one double is passed. Longer text
// is cut to 63 characters.
std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Being analysed is tested first, so that a cluster or a piece of debris shows as other and not as
// a failed chromosome. outlineColour decides in the same order, which keeps label and outline in
// step.
cv::Scalar labelColour(const ChromosomeResult& chromosome)
{
    if (!chromosome.analysed())
        return kOtherColour;
    return chromosome.located() ? kLabelColour : kFailedColour;
}

cv::Scalar outlineColour(const ChromosomeResult& chromosome)
{
    if (!chromosome.analysed())
        return kOtherColour;
    return chromosome.located() ? kOutlineColour : kFailedColour;
}

// The outline is closed and the axis left open. Either may be missing: a component that was not
// traced has no axis, and one that failed in smoothing has only its outline.
void drawChromosome(cv::Mat& canvas, const ChromosomeResult& chromosome, const OverlayFrame& frame)
{
    if (!chromosome.outline.empty())
        cv::polylines(canvas, frame.toCanvas(chromosome.outline), true, outlineColour(chromosome), 1, cv::LINE_AA);
    if (chromosome.axis.size() > 1)
        cv::polylines(canvas, frame.toCanvas(chromosome.axis), false, kAxisColour, 1, cv::LINE_AA);
}

// A thin ring on a white one: visible on bands of any shade, open in the middle.
void drawRing(cv::Mat& canvas, const CentromereRing& ring)
{
    cv::circle(canvas, ring.centre, ring.radius + 1, kWhite, 1, cv::LINE_AA);
    cv::circle(canvas, ring.centre, ring.radius, ring.first ? kFirstColour : kSecondColour, 1, cv::LINE_AA);
}

// On a halo like the text's, so that it shows on a dark background too.
void drawLeader(cv::Mat& canvas, const OverlayLabel& label, const cv::Scalar& colour)
{
    // Measured between the two ends of the leader, so a label closer than three pixels to its
    // target gets neither line nor halo.
    if (cv::norm(label.leaderTo - label.leaderFrom) < kShortestLeader)
        return;
    cv::line(canvas, label.leaderFrom, label.leaderTo, kWhite, kLeaderHalo, cv::LINE_AA);
    cv::line(canvas, label.leaderFrom, label.leaderTo, colour, 1, cv::LINE_AA);
}

struct Range {
    double low;
    double high;
};

// The series must hold at least one value, since the iterators are dereferenced unchecked.
Range rangeOf(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

// Maps an entry and a value into the plot area, which is 500 by 200 pixels. Entry 25 of 101 with
// value 15 in a range from 10 to 20 lands at x = 40 + 125 = 165 and y = 70 + 200 - 100 = 170.
// Image rows grow downwards, so the height is subtracted and high values end up at the top.
cv::Point plotPoint(std::size_t entry, std::size_t count, double value, Range range)
{
    const int width = kPlotWidth - kPlotLeft - kPlotRight;
    const int height = kPlotHeight - kPlotTop - kPlotBottom;
    // A single entry or a flat series would divide by zero; both are placed in the middle instead.
    const double x = count > 1 ? static_cast<double>(entry) / static_cast<double>(count - 1) : 0.5;
    const double y = range.high > range.low ? (value - range.low) / (range.high - range.low) : 0.5;
    return {kPlotLeft + static_cast<int>(x * width), kPlotTop + height - static_cast<int>(y * height)};
}

// The range is that of this series alone, so heights of different curves cannot be compared; the
// legend gives the real numbers.
void drawSeries(cv::Mat& plot, const std::vector<double>& values, const cv::Scalar& colour)
{
    const Range range = rangeOf(values);
    std::vector<cv::Point> line;
    for (std::size_t i = 0; i < values.size(); ++i)
        line.push_back(plotPoint(i, values.size(), values[i], range));
    cv::polylines(plot, line, false, colour, 1, cv::LINE_AA);
}

void drawMarker(cv::Mat& plot, int entry, std::size_t count, const cv::Scalar& colour, int thickness)
{
    // A negative entry means that the candidate has no place in the series, so no marker is drawn.
    if (entry < 0)
        return;
    // With a made-up range from 0 to 1, the values 1 and 0 hit the top and bottom of the plot
    // area, giving a vertical line at the entry.
    const cv::Point top = plotPoint(static_cast<std::size_t>(entry), count, 1.0, {0.0, 1.0});
    const cv::Point bottom = plotPoint(static_cast<std::size_t>(entry), count, 0.0, {0.0, 1.0});
    cv::line(plot, top, bottom, colour, thickness, cv::LINE_AA);
}

void drawLegendLine(cv::Mat& plot, int line, const std::string& text, const cv::Scalar& colour, int x = kPlotLeft)
{
    cv::putText(plot, text, cv::Point(x, kLegendTop + line * kLegendLine), kFont, kLegendScale, colour, 1, cv::LINE_AA);
}

std::string rangeText(const char* name, Range range)
{
    return std::string(name) + formatted(" %.1f", range.low) + formatted(" to %.1f", range.high);
}

} // namespace

cv::Mat drawOverlay(const cv::Mat& grey, const ImageResult& image)
{
    // The layout comes first because its frame decides how the canvas is built and how image
    // points map onto it.
    const OverlayLayout layout = layOutOverlay(image);
    cv::Mat canvas = framedCanvas(grey, layout.frame);
    for (const ChromosomeResult& chromosome : image.chromosomes)
        drawChromosome(canvas, chromosome, layout.frame);
    for (const CentromereRing& ring : layout.rings)
        drawRing(canvas, ring);
    // Every leader first: one that passes a label runs under its text, never across it.
    for (std::size_t i = 0; i < layout.labels.size(); ++i)
        drawLeader(canvas, layout.labels[i], labelColour(image.chromosomes[i]));
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const OverlayLabel& label = layout.labels[i];
        drawOverlayText(canvas, label.id, label.value, label.box, labelColour(image.chromosomes[i]));
    }
    return canvas;
}

cv::Mat drawProfilePlot(const ChromosomeResult& chromosome)
{
    const CrossSections& sections = chromosome.sections;
    // This one test stands for all three series, which are expected to be filled together.
    // Chromosomes without sections, such as those analysed without the profiles setting, yield an
    // empty picture.
    if (sections.widths.empty())
        return {};
    cv::Mat plot(kPlotHeight, kPlotWidth, CV_8UC3, kWhite);
    cv::rectangle(plot, cv::Point(kPlotLeft, kPlotTop), cv::Point(kPlotWidth - kPlotRight, kPlotHeight - kPlotBottom),
                  kGridColour, 1);
    const std::size_t count = sections.widths.size();
    // The second candidate goes first, so that the thicker first marker stays visible where both
    // meet. The curves follow and run over the markers.
    drawMarker(plot, sections.secondEntry, count, kSecondColour, 1);
    drawMarker(plot, sections.firstEntry, count, kFirstColour, 2);
    drawSeries(plot, sections.widths, kWidthColour);
    drawSeries(plot, sections.means, kMeanColour);
    drawSeries(plot, sections.combined, kCombinedColour);
    drawLegendLine(plot, 0, "chromosome " + std::to_string(chromosome.id) + ", each curve scaled to its range",
                   kCombinedColour);
    drawLegendLine(plot, 1, rangeText("width (px)", rangeOf(sections.widths)), kWidthColour);
    drawLegendLine(plot, 2, rangeText("mean weighted grey", rangeOf(sections.means)), kMeanColour);
    drawLegendLine(plot, 3, rangeText("combined", rangeOf(sections.combined)), kCombinedColour);
    drawLegendLine(plot, 0, formatted("first %.0f%%", chromosome.first.confidence), kFirstColour, kConfidenceColumn);
    drawLegendLine(plot, 1, formatted("second %.0f%%", chromosome.second.confidence), kSecondColour, kConfidenceColumn);
    cv::putText(plot, "axis point", cv::Point(kPlotWidth / 2 - kAxisCaptionHalfWidth, kPlotHeight - kAxisCaptionLift),
                kFont, kLegendScale, kCombinedColour, 1, cv::LINE_AA);
    return plot;
}

} // namespace chromosome_analyze
