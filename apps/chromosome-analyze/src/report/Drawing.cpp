#include "report/Drawing.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include <opencv2/imgproc.hpp>

#include "report/LabelPlacement.hpp"

namespace chromosome_analyze {

namespace {

// Colours are BGR.
const cv::Scalar kOutlineColour(60, 170, 60);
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
constexpr double kLabelScale = 0.4;
constexpr int kFirstRadius = 4;
constexpr int kSecondRadius = 3;
constexpr int kHaloThickness = 3;
constexpr int kHaloMargin = 1; // how far the halo reaches beyond the text

constexpr int kPlotWidth = 560;
constexpr int kPlotHeight = 300;
constexpr int kPlotLeft = 40;
constexpr int kPlotRight = 20;
constexpr int kPlotTop = 70;
constexpr int kPlotBottom = 30;
constexpr double kLegendScale = 0.42;
constexpr int kLegendLine = 16;
constexpr int kLegendTop = 18;
constexpr int kConfidenceColumn = kPlotWidth - 170;
constexpr int kAxisCaptionHalfWidth = 30;
constexpr int kAxisCaptionLift = 10;

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct Label {
    std::string text;
    cv::Scalar colour;
};

Label labelOf(const ChromosomeResult& chromosome)
{
    const std::string id = std::to_string(chromosome.id) + ": ";
    if (!chromosome.analysed())
        return {id + kindName(chromosome.kind), kOtherColour};
    if (!chromosome.located())
        return {id + "status " + std::to_string(chromosome.status), kFailedColour};
    return {id + formatted("%.0f%%", chromosome.first.confidence), kLabelColour};
}

// The text box a label takes, its halo included.
cv::Size labelSize(const std::string& text)
{
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, kFont, kLabelScale, 1, &baseline);
    return {size.width + 2 * kHaloMargin, size.height + baseline + 2 * kHaloMargin};
}

void drawLabel(cv::Mat& canvas, const Label& label, cv::Rect box)
{
    int baseline = 0;
    const cv::Size size = cv::getTextSize(label.text, kFont, kLabelScale, 1, &baseline);
    const cv::Point at(box.x + kHaloMargin, box.y + kHaloMargin + size.height);
    // A white halo keeps the label readable on dark bands.
    cv::putText(canvas, label.text, at, kFont, kLabelScale, kWhite, kHaloThickness, cv::LINE_AA);
    cv::putText(canvas, label.text, at, kFont, kLabelScale, label.colour, 1, cv::LINE_AA);
}

cv::Scalar outlineColour(const ChromosomeResult& chromosome)
{
    if (!chromosome.analysed())
        return kOtherColour;
    return chromosome.located() ? kOutlineColour : kFailedColour;
}

void drawChromosome(cv::Mat& canvas, const ChromosomeResult& chromosome)
{
    if (!chromosome.outline.empty())
        cv::polylines(canvas, chromosome.outline, true, outlineColour(chromosome), 1, cv::LINE_AA);
    if (chromosome.axis.size() > 1)
        cv::polylines(canvas, chromosome.axis, false, kAxisColour, 1, cv::LINE_AA);
    if (!chromosome.located())
        return;
    cv::circle(canvas, chromosome.second.point, kSecondRadius, kSecondColour, 1, cv::LINE_AA);
    cv::circle(canvas, chromosome.first.point, kFirstRadius + 1, kWhite, 1, cv::LINE_AA);
    cv::circle(canvas, chromosome.first.point, kFirstRadius, kFirstColour, cv::FILLED, cv::LINE_AA);
}

cv::Rect markBox(cv::Point centre, int radius)
{
    return {centre.x - radius, centre.y - radius, 2 * radius + 1, 2 * radius + 1};
}

struct Range {
    double low;
    double high;
};

Range rangeOf(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

cv::Point plotPoint(std::size_t entry, std::size_t count, double value, Range range)
{
    const int width = kPlotWidth - kPlotLeft - kPlotRight;
    const int height = kPlotHeight - kPlotTop - kPlotBottom;
    const double x = count > 1 ? static_cast<double>(entry) / static_cast<double>(count - 1) : 0.5;
    const double y = range.high > range.low ? (value - range.low) / (range.high - range.low) : 0.5;
    return {kPlotLeft + static_cast<int>(x * width), kPlotTop + height - static_cast<int>(y * height)};
}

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
    if (entry < 0)
        return;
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

std::vector<cv::Rect> centromereMarkBoxes(const ImageResult& image)
{
    std::vector<cv::Rect> marks;
    for (const ChromosomeResult& chromosome : image.chromosomes)
        if (chromosome.located()) {
            marks.push_back(markBox(chromosome.first.point, kFirstRadius + 1));
            marks.push_back(markBox(chromosome.second.point, kSecondRadius));
        }
    return marks;
}

std::vector<cv::Rect> overlayLabelBoxes(const ImageResult& image, cv::Size canvas)
{
    std::vector<LabelRequest> requests;
    for (const ChromosomeResult& chromosome : image.chromosomes)
        requests.push_back({labelSize(labelOf(chromosome).text), chromosome.bbox});
    return placeLabels(requests, canvas, centromereMarkBoxes(image));
}

cv::Mat drawOverlay(const cv::Mat& grey, const ImageResult& image)
{
    cv::Mat canvas;
    cv::cvtColor(grey, canvas, cv::COLOR_GRAY2BGR);
    for (const ChromosomeResult& chromosome : image.chromosomes)
        drawChromosome(canvas, chromosome);
    const std::vector<cv::Rect> boxes = overlayLabelBoxes(image, canvas.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        drawLabel(canvas, labelOf(image.chromosomes[i]), boxes[i]);
    return canvas;
}

cv::Mat drawProfilePlot(const ChromosomeResult& chromosome)
{
    const CrossSections& sections = chromosome.sections;
    if (sections.widths.empty())
        return {};
    cv::Mat plot(kPlotHeight, kPlotWidth, CV_8UC3, kWhite);
    cv::rectangle(plot, cv::Point(kPlotLeft, kPlotTop), cv::Point(kPlotWidth - kPlotRight, kPlotHeight - kPlotBottom),
                  kGridColour, 1);
    const std::size_t count = sections.widths.size();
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
