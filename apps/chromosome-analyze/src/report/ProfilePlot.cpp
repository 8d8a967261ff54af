/*
 * Turns the cross-section profiles of one chromosome into a picture of three stacked panels under
 * a title. drawProfilePlot creates the canvas and passes it by reference to the drawing helpers;
 * each drawPanel call builds a Panel from its series, which converts entries and values to pixels
 * for the grid, the marks and the curve. What is drawn later covers what is already there, so the
 * order of the calls decides what stays visible.
 */
#include "report/ProfilePlot.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "output/PngEncoding.hpp"
#include "report/PlotTicks.hpp"

namespace chromosome_analyze {

namespace {

// Colours are BGR.
const cv::Scalar kWidthColour(40, 150, 40);
const cv::Scalar kMeanColour(200, 90, 0);
const cv::Scalar kCombinedColour(30, 30, 30);
const cv::Scalar kDecidedColour(0, 0, 230);
const cv::Scalar kCandidateColour(0, 165, 255);
const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kGridColour(225, 225, 225);
const cv::Scalar kFrameColour(160, 160, 160);

constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kTitleScale = 0.45;
constexpr double kTickScale = 0.35;
constexpr double kCaptionScale = 0.4;
constexpr int kTickTextGap = 2;        // between a tick and its number
constexpr int kTickTextHalfHeight = 4; // centres a number on its tick
constexpr int kTickTextHeight = 12;
constexpr int kBottomCaptionLift = 8;

constexpr int kPlotWidth = 640;
constexpr int kLeft = 64;  // room for the tick numbers
constexpr int kRight = 16;
constexpr int kTop = 48;   // room for the title and the first caption
constexpr int kPanelHeight = 100;
constexpr int kPanelGap = 26; // room for a panel's caption
constexpr int kBottom = 44;   // room for the axis point numbers and the caption
constexpr int kPanels = 3;
// 48 + 3 * 100 + 2 * 26 + 44 = 444 pixels; drawAxisTicks needs the last kBottom of them free below
// the last panel.
constexpr int kPlotHeight = kTop + kPanels * kPanelHeight + (kPanels - 1) * kPanelGap + kBottom;
constexpr int kTickLength = 4;
constexpr int kValueTicks = 3;
constexpr int kAxisTicks = 8;
constexpr int kTitleLine = 18;
constexpr int kCaptionLift = 6;
constexpr int kColumnGap = 12;

struct Range {
    double low;
    double high;
};

// `values` must not be empty, since both iterators are dereferenced.
Range rangeOf(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

// `format` must take exactly one double. snprintf cuts a text longer than 63 characters and still
// ends it with a null.
std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Tick numbers with as many decimals as their spacing needs.
std::string tickText(double value, double spacing)
{
    // A spacing of 20 gives "40", 0.5 gives "1.5" and 0.05 gives "0.15".
    if (spacing >= 1.0)
        return formatted("%.0f", value);
    return formatted(spacing >= 0.1 ? "%.1f" : "%.2f", value);
}

void text(cv::Mat& plot, const std::string& line, cv::Point at, double scale, const cv::Scalar& colour)
{
    cv::putText(plot, line, at, kFont, scale, colour, 1, cv::LINE_AA);
}

int textWidth(const std::string& line, double scale)
{
    int baseline = 0;
    return cv::getTextSize(line, kFont, scale, 1, &baseline).width;
}

// Maps profile entries and values of one panel onto the picture.
class Panel {
public:
    Panel(int index, std::size_t entries, Range values)
        : top(kTop + index * (kPanelHeight + kPanelGap)), entries(entries), values(values)
    {
    }

    int x(double entry) const
    {
        // The first entry lands on the left edge and the last on the right one: of 101 entries,
        // entry 50 has share 0.5 and column 64 + 280 = 344. A single entry would divide by zero,
        // so it goes to the middle.
        const double share = entries > 1 ? entry / static_cast<double>(entries - 1) : 0.5;
        return kLeft + static_cast<int>(share * (kPlotWidth - kLeft - kRight));
    }

    int y(double value) const
    {
        // Rows count downwards, so the share is taken off the panel's lower edge: in the first
        // panel, 25 in a range of 10 to 30 has share 0.75 and row 148 - 75 = 73. A flat series has
        // no range to divide by and runs through the middle.
        const double share = values.high > values.low ? (value - values.low) / (values.high - values.low) : 0.5;
        return top + kPanelHeight - static_cast<int>(share * kPanelHeight);
    }

    int upper() const { return top; }
    int lower() const { return top + kPanelHeight; }
    Range range() const { return values; }

private:
    int top;
    std::size_t entries;
    Range values;
};

void drawValueTicks(cv::Mat& plot, const Panel& panel)
{
    const std::vector<double> ticks = niceTicks(panel.range().low, panel.range().high, kValueTicks);
    // niceTicks returns a single value for a flat series, so there is no spacing to measure; 1.0
    // then prints it without decimals.
    const double spacing = ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
    for (const double tick : ticks) {
        const int y = panel.y(tick);
        cv::line(plot, {kLeft, y}, {kPlotWidth - kRight, y}, kGridColour, 1);
        cv::line(plot, {kLeft - kTickLength, y}, {kLeft, y}, kFrameColour, 1);
        const std::string number = tickText(tick, spacing);
        text(plot, number, {kLeft - kTickLength - kTickTextGap - textWidth(number, kTickScale), y + kTickTextHalfHeight}, kTickScale,
             kCombinedColour);
    }
}

void drawSeries(cv::Mat& plot, const Panel& panel, const std::vector<double>& series, const cv::Scalar& colour)
{
    std::vector<cv::Point> line;
    for (std::size_t i = 0; i < series.size(); ++i)
        line.push_back({panel.x(static_cast<double>(i)), panel.y(series[i])});
    cv::polylines(plot, line, false, colour, 1, cv::LINE_AA);
}

void drawMark(cv::Mat& plot, const Panel& panel, int entry, const cv::Scalar& colour, int thickness)
{
    if (entry >= 0)
        cv::line(plot, {panel.x(entry), panel.upper()}, {panel.x(entry), panel.lower()}, colour, thickness, cv::LINE_AA);
}

// The search's candidates thin, the decided centromere thick on top: a candidate at the decision
// is covered by it. A centromere at a tip lies beyond the profile and only the candidates show.
void drawMarks(cv::Mat& plot, const Panel& panel, const CrossSections& sections)
{
    constexpr int kCandidateThickness = 1;
    constexpr int kDecidedThickness = 2;
    // The second candidate goes first, so that the first one covers it where both share an entry.
    drawMark(plot, panel, sections.secondEntry, kCandidateColour, kCandidateThickness);
    drawMark(plot, panel, sections.firstEntry, kCandidateColour, kCandidateThickness);
    drawMark(plot, panel, sections.centromereEntry, kDecidedColour, kDecidedThickness);
}

void drawPanel(cv::Mat& plot, int index, const std::vector<double>& series, const std::string& caption,
               const cv::Scalar& colour, const CrossSections& sections)
{
    // The panel is scaled to its own series, so heights can't be compared between panels. Grid,
    // frame and marks come before the curve, which they would otherwise cut.
    const Panel panel(index, series.size(), rangeOf(series));
    drawValueTicks(plot, panel);
    cv::rectangle(plot, {kLeft, panel.upper()}, {kPlotWidth - kRight, panel.lower()}, kFrameColour, 1);
    drawMarks(plot, panel, sections);
    drawSeries(plot, panel, series, colour);
    text(plot, caption, {kLeft, panel.upper() - kCaptionLift}, kCaptionScale, colour);
}

// Profile entry j is sampled at axis point j + 1: the numbers under the plot are axis points.
void drawAxisTicks(cv::Mat& plot, std::size_t entries)
{
    // Only x() and lower() of this panel are used, so its value range has no effect.
    const Panel last(kPanels - 1, entries, {0.0, 1.0});
    const double lastPoint = static_cast<double>(entries);
    // The range starts at 1, yet the ticks are multiples of the step: 60 entries give a step of 10
    // and the numbers 10 to 60, drawn at entries 9 to 59.
    for (const double point : niceTicks(1.0, lastPoint, kAxisTicks)) {
        const int x = last.x(point - 1.0);
        cv::line(plot, {x, last.lower()}, {x, last.lower() + kTickLength}, kFrameColour, 1);
        const std::string number = formatted("%.0f", point);
        text(plot, number, {x - textWidth(number, kTickScale) / 2, last.lower() + kTickLength + kTickTextHeight}, kTickScale,
             kCombinedColour);
    }
    const std::string caption = "axis point (from the end nearer the top of the image)";
    text(plot, caption, {(kPlotWidth - textWidth(caption, kTickScale)) / 2, kPlotHeight - kBottomCaptionLift}, kTickScale,
         kCombinedColour);
}

void drawTitle(cv::Mat& plot, const ChromosomeResult& chromosome, const std::string& imageName)
{
    text(plot,
         imageName + ", chromosome " + std::to_string(chromosome.id) +
             formatted(", centromeric index %.2f", chromosome.centromericIndex),
         {kLeft, kTitleLine}, kTitleScale, kCombinedColour);
    constexpr double kPercent = 100.0;
    // The decided confidence is scaled from a fraction, so 0.87 becomes 87%; the candidates'
    // values below are printed unscaled.
    const std::string decided = formatted("centromere %.0f%%", chromosome.confidence * kPercent);
    const std::string candidates = formatted("candidates %.0f%%", chromosome.first.confidence) +
                                   formatted(", %.0f%%", chromosome.second.confidence);
    // Placed from right to left: the candidates end at the panels' right edge and the decision
    // goes before them, so its column depends on both widths.
    const int candidatesX = kPlotWidth - kRight - textWidth(candidates, kTickScale);
    // Beside the first panel's caption, clear of a long image name.
    const int line = kTop - kCaptionLift;
    text(plot, candidates, {candidatesX, line}, kTickScale, kCandidateColour);
    text(plot, decided, {candidatesX - kColumnGap - textWidth(decided, kTickScale), line}, kTickScale, kDecidedColour);
}

} // namespace

cv::Mat drawProfilePlot(const ChromosomeResult& chromosome, const std::string& imageName)
{
    const CrossSections& sections = chromosome.sections;
    // An empty picture tells the caller that there is nothing to plot, and rangeOf is never given
    // an empty width series.
    if (sections.widths.empty())
        return {};
    // Drawn where its PNG rows lie, so that writing it copies no pixels.
    cv::Mat plot = pngRowCanvas(cv::Size(kPlotWidth, kPlotHeight), CV_8UC3);
    plot.setTo(kWhite);
    drawTitle(plot, chromosome, imageName);
    drawPanel(plot, 0, sections.widths, "width L (px): the cross-section's length", kWidthColour, sections);
    drawPanel(plot, 1, sections.means, "mean weighted grey M (grey level x Gaussian weight)", kMeanColour, sections);
    drawPanel(plot, 2, sections.combined, "combined V = maxL * L / maxM + M, lowest at the first candidate",
              kCombinedColour, sections);
    // The numbers fit all panels only while the three series have the same length, as each panel
    // spreads its own entries over the full width.
    drawAxisTicks(plot, sections.widths.size());
    return plot;
}

} // namespace chromosome_analyze
