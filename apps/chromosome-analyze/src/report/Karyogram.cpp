#include "report/Karyogram.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <opencv2/imgproc.hpp>

#include <analysis/ArmClass.hpp>

namespace chromosome_analyze {

namespace {

constexpr int kSheetWidth = 1200; // wider only when one chromosome needs it
constexpr int kBorder = 16;
constexpr int kClassColumn = 44; // the class's name left of its rows
constexpr int kCellGap = 14;
constexpr int kRowGap = 18;
constexpr int kCaptionGap = 5;
constexpr int kLineGap = 4;
constexpr int kFewestLocated = 2;
constexpr double kReadableLength = 80.0;
constexpr int kLargestScale = 4;
constexpr const char* kNotDrawnLead = "Not drawn:";
constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kCaptionScale = 0.4;
constexpr double kTitleScale = 0.55;
constexpr double kClassScale = 0.6;
constexpr int kTickLength = 6;
const cv::Scalar kPaper(255, 255, 255);
const cv::Scalar kInk(0, 0, 0);
const cv::Scalar kMuted(90, 90, 90);
const cv::Scalar kCentromereColour(40, 40, 220);

struct Item {
    const ChromosomeResult* chromosome;
    StraightenedChromosome shown; ///< the straightened picture as the sheet shows it, enlarged
    ArmClass armClass;
    std::vector<std::string> caption;
};

cv::Size textSize(const std::string& text, double scale)
{
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, kFont, scale, 1, &baseline);
    return {size.width, size.height + baseline};
}

std::string fixed(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Small chromosomes are enlarged by a whole factor, so that their bands show: the median one
// to about kReadableLength rows.
int scaleFor(const std::vector<StraightenedChromosome>& straightened)
{
    std::vector<int> lengths;
    for (const StraightenedChromosome& s : straightened)
        if (!s.image.empty())
            lengths.push_back(s.image.rows);
    if (lengths.empty())
        return 1;
    auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return std::clamp(static_cast<int>(std::lround(kReadableLength / *middle)), 1, kLargestScale);
}

StraightenedChromosome enlarged(const StraightenedChromosome& straightened, int scale)
{
    if (scale == 1)
        return straightened;
    StraightenedChromosome shown;
    cv::resize(straightened.image, shown.image, cv::Size(), scale, scale, cv::INTER_LINEAR);
    shown.centromereRow = straightened.centromereRow * scale + scale / 2;
    return shown;
}

std::vector<Item> itemsOf(const ImageResult& image, const std::vector<StraightenedChromosome>& straightened, int scale)
{
    std::vector<Item> items;
    for (std::size_t i = 0; i < image.chromosomes.size() && i < straightened.size(); ++i) {
        const ChromosomeResult& chromosome = image.chromosomes[i];
        if (straightened[i].image.empty())
            continue;
        items.push_back({&chromosome,
                         enlarged(straightened[i], scale),
                         armClassOf(armRatio(chromosome.shortArm, chromosome.longArm)),
                         {std::to_string(chromosome.id), "L " + fixed("%.1f", chromosome.axisLength),
                          "CI " + fixed("%.2f", chromosome.centromericIndex)}});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.armClass != b.armClass)
            return a.armClass < b.armClass;
        return a.chromosome->axisLength > b.chromosome->axisLength;
    });
    return items;
}

int lineHeight() { return textSize("Ag", kCaptionScale).height + kLineGap; }

int cellWidth(const Item& item)
{
    int width = item.shown.image.cols;
    for (const std::string& line : item.caption)
        width = std::max(width, textSize(line, kCaptionScale).width);
    return width;
}

// What is not drawn, one phrase per entry: its kind, or why its analysis failed.
std::vector<std::string> notDrawn(const ImageResult& image, const std::vector<StraightenedChromosome>& straightened)
{
    std::vector<std::string> phrases;
    for (std::size_t i = 0; i < image.chromosomes.size(); ++i) {
        const ChromosomeResult& chromosome = image.chromosomes[i];
        if (i < straightened.size() && !straightened[i].image.empty())
            continue;
        const std::string what = !chromosome.analysed()  ? kindName(chromosome.kind)
                                 : chromosome.status < 0 ? "failed (status " + std::to_string(chromosome.status) + ")"
                                                         : "not straightened";
        phrases.push_back(std::to_string(chromosome.id) + " " + what);
    }
    return phrases;
}

std::vector<std::string> wrapped(const std::string& lead, const std::vector<std::string>& phrases, int width)
{
    std::vector<std::string> lines{lead};
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const std::string phrase = phrases[i] + (i + 1 < phrases.size() ? "," : "");
        const std::string joined = lines.back() + " " + phrase;
        if (textSize(joined, kCaptionScale).width > width && lines.back() != lead)
            lines.push_back(phrase);
        else
            lines.back() = joined;
    }
    return lines;
}

struct SheetRow {
    ArmClass armClass;
    std::vector<const Item*> items;
};

std::vector<SheetRow> rowsOf(const std::vector<Item>& items, int usable)
{
    std::vector<SheetRow> rows;
    int x = 0;
    for (const Item& item : items) {
        const int width = cellWidth(item);
        if (rows.empty() || rows.back().armClass != item.armClass ||
            (x + width > usable && !rows.back().items.empty())) {
            rows.push_back({item.armClass, {}});
            x = 0;
        }
        rows.back().items.push_back(&item);
        x += width + kCellGap;
    }
    return rows;
}

int rowWidth(const SheetRow& row)
{
    int width = 0;
    for (const Item* item : row.items)
        width += cellWidth(*item) + kCellGap;
    return width;
}

// The sheet is as wide as its widest row needs, so that a small spread is not lost in paper.
int contentWidth(const std::vector<SheetRow>& rows)
{
    int width = 0;
    for (const SheetRow& row : rows)
        width = std::max(width, rowWidth(row));
    return width + 2 * kBorder + kClassColumn;
}

int titleHeight(std::size_t lines) { return static_cast<int>(lines) * (textSize("Ag", kTitleScale).height + kLineGap); }

// Places the items of `row` from `top` on, their centromeres on one line and their captions
// on one line below the lowest; returns the row's bottom.
int place(const SheetRow& row, int top, std::vector<KaryogramPlacement>& placements)
{
    int above = 0, below = 0;
    for (const Item* item : row.items) {
        above = std::max(above, item->shown.centromereRow);
        below = std::max(below, item->shown.image.rows - item->shown.centromereRow);
    }
    const int line = top + above;
    const int captionTop = line + below + kCaptionGap;
    int x = kBorder + kClassColumn;
    for (const Item* item : row.items) {
        const int cell = cellWidth(*item);
        const cv::Mat& picture = item->shown.image;
        int captionWidth = 0;
        for (const std::string& text : item->caption)
            captionWidth = std::max(captionWidth, textSize(text, kCaptionScale).width);
        KaryogramPlacement placement;
        placement.id = item->chromosome->id;
        placement.chromosome =
            cv::Rect(x + (cell - picture.cols) / 2, line - item->shown.centromereRow, picture.cols, picture.rows);
        placement.caption = cv::Rect(x + (cell - captionWidth) / 2, captionTop, captionWidth,
                                     static_cast<int>(item->caption.size()) * lineHeight());
        placement.centromereY = line;
        placements.push_back(placement);
        x += cell + kCellGap;
    }
    return captionTop + static_cast<int>(row.items.front()->caption.size()) * lineHeight();
}

void putLines(cv::Mat& sheet, const std::vector<std::string>& lines, cv::Point at, double scale,
              const cv::Scalar& colour)
{
    for (const std::string& line : lines) {
        const cv::Size size = textSize(line, scale);
        cv::putText(sheet, line, cv::Point(at.x, at.y + size.height - 2), kFont, scale, colour, 1, cv::LINE_AA);
        at.y += size.height + kLineGap;
    }
}

void drawItem(cv::Mat& sheet, const Item& item, const KaryogramPlacement& placement)
{
    cv::Mat colour;
    cv::cvtColor(item.shown.image, colour, cv::COLOR_GRAY2BGR);
    colour.copyTo(sheet(placement.chromosome));
    const int y = placement.centromereY;
    cv::line(sheet, cv::Point(placement.chromosome.x - kTickLength, y), cv::Point(placement.chromosome.x - 1, y),
             kCentromereColour, 1);
    cv::line(sheet, cv::Point(placement.chromosome.br().x, y),
             cv::Point(placement.chromosome.br().x + kTickLength - 1, y), kCentromereColour, 1);
    int lineTop = placement.caption.y;
    for (const std::string& text : item.caption) {
        const cv::Size size = textSize(text, kCaptionScale);
        const int x = placement.caption.x + (placement.caption.width - size.width) / 2;
        cv::putText(sheet, text, cv::Point(x, lineTop + size.height - 2), kFont, kCaptionScale, kInk, 1, cv::LINE_AA);
        lineTop += lineHeight();
    }
}

} // namespace

bool wantsKaryogram(const ImageResult& image)
{
    return std::count_if(image.chromosomes.begin(), image.chromosomes.end(),
                         [](const ChromosomeResult& c) { return c.located(); }) >= kFewestLocated;
}

KaryogramSheet drawKaryogram(const ImageResult& image, const std::vector<StraightenedChromosome>& straightened)
{
    const int scale = scaleFor(straightened);
    const std::vector<Item> items = itemsOf(image, straightened, scale);
    int widest = kSheetWidth;
    for (const Item& item : items)
        widest = std::max(widest, cellWidth(item) + 2 * kBorder + kClassColumn);
    const std::vector<SheetRow> rows = rowsOf(items, widest - 2 * kBorder - kClassColumn);

    const std::string formula = karyotypeFormula(image.chromosomes);
    const std::vector<std::string> title{std::filesystem::path(image.file).filename().string(),
                                         (formula.empty() ? "no chromosome located" : formula) +
                                             "  (automatic: counts only the chromosomes analysed)" +
                                             (scale > 1 ? "; shown at " + std::to_string(scale) + "x" : "")};
    int width = contentWidth(rows);
    for (const std::string& line : title)
        width = std::max(width, textSize(line, kTitleScale).width + 2 * kBorder);
    width = std::min(width, widest);
    const std::vector<std::string> footer = wrapped(kNotDrawnLead, notDrawn(image, straightened), width - 2 * kBorder);
    const bool anyNotDrawn = footer.size() > 1 || footer.front() != kNotDrawnLead;

    KaryogramSheet sheet;
    int top = kBorder + titleHeight(title.size()) + kRowGap;
    for (const SheetRow& row : rows)
        top = place(row, top, sheet.placements) + kRowGap;
    const int footerTop = top;
    const int height = footerTop + (anyNotDrawn ? static_cast<int>(footer.size()) * lineHeight() : 0) + kBorder;

    sheet.picture = cv::Mat(height, width, CV_8UC3, kPaper);
    putLines(sheet.picture, title, cv::Point(kBorder, kBorder), kTitleScale, kInk);
    std::size_t placed = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool firstOfClass = r == 0 || rows[r - 1].armClass != rows[r].armClass;
        if (firstOfClass)
            putLines(sheet.picture, {armClassName(rows[r].armClass)},
                     cv::Point(kBorder, sheet.placements[placed].centromereY - textSize("m", kClassScale).height / 2),
                     kClassScale, kMuted);
        for (const Item* item : rows[r].items)
            drawItem(sheet.picture, *item, sheet.placements[placed++]);
    }
    if (anyNotDrawn)
        putLines(sheet.picture, footer, cv::Point(kBorder, footerTop), kCaptionScale, kMuted);
    return sheet;
}

} // namespace chromosome_analyze
