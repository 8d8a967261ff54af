/*
 * Turns the straightened chromosomes of an image into a grey sheet of rows, one arm class after
 * another. Both public entry points that deal with the sheet go through layOut, which sorts the
 * items, breaks them into rows, settles the width and then works out the heights from the top
 * down, so each step needs the one before it. Placements are appended row by row, and the drawing
 * walks the rows in the same order to pair each item with its placement. Changing one of these
 * orders means changing the other.
 */
#include "report/Karyogram.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <opencv2/imgproc.hpp>

#include <analysis/ArmClass.hpp>

#include "output/PngEncoding.hpp"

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
// Doubles as a marker: wrapped returns this text alone when there are no phrases, which is how
// layOut knows that nothing was left out.
constexpr const char* kNotDrawnLead = "Not drawn:";
constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kCaptionScale = 0.4;
constexpr double kTitleScale = 0.55;
constexpr double kClassScale = 0.6;
constexpr int kTickLength = 6;
// The sheet is grey, like the chromosomes: a third of the bytes of a colour one to encode.
const cv::Scalar kPaper(255);
const cv::Scalar kInk(0);
const cv::Scalar kMuted(90);

// Both pointers are borrowed from the arguments of layOut, so an item must not outlive the
// ImageResult and the vector it was made from.
struct Item {
    const ChromosomeResult* chromosome;
    const StraightenedChromosome* straightened;
    cv::Size shown;       ///< the picture's size on the sheet, enlarged
    int shownCentromere;  ///< its centromere's row there
    ArmClass armClass;
    std::vector<std::string> caption;
};

cv::Size textSize(const std::string& text, double scale)
{
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, kFont, scale, 1, &baseline);
    // getTextSize reports the height above the baseline only; the baseline part is added so that
    // letters reaching below it stay inside the box.
    return {size.width, size.height + baseline};
}

std::string fixed(const char* format, double value)
{
    char text[32];
    // Output longer than the buffer is cut to 31 characters and still terminated.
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
    // Besides giving a neutral scale, this keeps the median below from being read out of an empty
    // vector.
    if (lengths.empty())
        return 1;
    // For an even count this is the upper of the two middle values: lengths 20, 30, 50 and 60 give
    // 50, and 80 / 50 = 1.6 rounds to a scale of 2. A median of 200 rows gives 0.4, which rounds
    // to 0 and is raised to 1.
    auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return std::clamp(static_cast<int>(std::lround(kReadableLength / *middle)), 1, kLargestScale);
}

std::vector<Item> itemsOf(const ImageResult& image, const std::vector<StraightenedChromosome>& straightened, int scale)
{
    std::vector<Item> items;
    for (std::size_t i = 0; i < image.chromosomes.size() && i < straightened.size(); ++i) {
        const ChromosomeResult& chromosome = image.chromosomes[i];
        // What is skipped here, and entries beyond the end of `straightened`, is what notDrawn
        // lists; the two conditions must stay complementary or a chromosome would be lost or named
        // twice.
        if (straightened[i].image.empty())
            continue;
        const StraightenedChromosome& own = straightened[i];
        // Half a scale step moves the centromere from the top edge of its enlarged row to the
        // middle: row 10 at scale 3 covers rows 30 to 32 and gives 31.
        items.push_back({&chromosome, &own, own.image.size() * scale, own.centromereRow * scale + scale / 2, armClassOf(armRatio(chromosome.shortArm, chromosome.longArm)),
                         {std::to_string(chromosome.id), "L " + fixed("%.1f", chromosome.axisLength),
                          "CI " + fixed("%.2f", chromosome.centromericIndex)}});
    }
    // rowsOf opens a new row whenever the class changes, so equal classes must be adjacent here.
    // Chromosomes of equal class and length keep their order from the image.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.armClass != b.armClass)
            return a.armClass < b.armClass;
        return a.chromosome->axisLength > b.chromosome->axisLength;
    });
    return items;
}

// Measured on a fixed sample with a tall and a descending letter, so that caption boxes and the
// text drawn in them advance by the same step whatever the text is.
int lineHeight() { return textSize("Ag", kCaptionScale).height + kLineGap; }

int cellWidth(const Item& item)
{
    int width = item.shown.width;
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
        // The kind is tested first, so a status is reported only for entries that were analysed;
        // an analysed entry with a status of 0 or more that still has no picture is "not
        // straightened".
        const std::string what = !chromosome.analysed() ? kindName(chromosome.kind)
                                 : chromosome.status < 0 ? "failed (status " + std::to_string(chromosome.status) + ")"
                                                         : "not straightened";
        phrases.push_back(std::to_string(chromosome.id) + " " + what);
    }
    return phrases;
}

// Fills lines greedily and breaks only between phrases, so a phrase wider than `width` is left
// whole. Each comma is measured together with the phrase before it.
std::vector<std::string> wrapped(const std::string& lead, const std::vector<std::string>& phrases, int width)
{
    std::vector<std::string> lines{lead};
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const std::string phrase = phrases[i] + (i + 1 < phrases.size() ? "," : "");
        const std::string joined = lines.back() + " " + phrase;
        // The first phrase joins the lead even when the two are too wide, so the lead never stands
        // alone on a line above its phrases.
        if (textSize(joined, kCaptionScale).width > width && lines.back() != lead)
            lines.push_back(phrase);
        else
            lines.back() = joined;
    }
    return lines;
}

// A row holds a single class and at least one item; a class with many chromosomes spans several
// rows.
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
        // `x` already includes the gaps after earlier cells, but the new cell is tested without
        // its own. With 100 usable pixels and cells of 40, the second ends at 54 + 40 = 94 and
        // fits, while the third would end at 148 and opens a new row.
        if (rows.empty() || rows.back().armClass != item.armClass || (x + width > usable && !rows.back().items.empty())) {
            rows.push_back({item.armClass, {}});
            x = 0;
        }
        // Keeps an address inside `items`, so that vector must not grow or be reordered once the
        // rows are made.
        rows.back().items.push_back(&item);
        x += width + kCellGap;
    }
    return rows;
}

int rowWidth(const SheetRow& row)
{
    int width = 0;
    // A gap is counted after the last cell too, so the result is one kCellGap more than the cells
    // take up.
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

int titleHeight(std::size_t lines)
{
    return static_cast<int>(lines) * (textSize("Ag", kTitleScale).height + kLineGap);
}

// Places the items of `row` from `top` on, their centromeres on one line and their captions
// on one line below the lowest; returns the row's bottom.
int place(const SheetRow& row, int top, std::vector<KaryogramPlacement>& placements)
{
    // The largest extents above and below the centromere may come from different items. Heights 80
    // and 60 with centromeres at 30 and 20 give 30 above and 50 below; from top 100 the line is at
    // 130, the pictures start at 100 and 110, and the captions at 185.
    int above = 0, below = 0;
    for (const Item* item : row.items) {
        above = std::max(above, item->shownCentromere);
        below = std::max(below, item->shown.height - item->shownCentromere);
    }
    const int line = top + above;
    const int captionTop = line + below + kCaptionGap;
    int x = kBorder + kClassColumn;
    for (const Item* item : row.items) {
        const int cell = cellWidth(*item);
        int captionWidth = 0;
        for (const std::string& text : item->caption)
            captionWidth = std::max(captionWidth, textSize(text, kCaptionScale).width);
        KaryogramPlacement placement;
        placement.id = item->chromosome->id;
        // The picture and the caption are each centred in the cell, whose width is that of the
        // wider one.
        placement.chromosome =
            cv::Rect(cv::Point(x + (cell - item->shown.width) / 2, line - item->shownCentromere), item->shown);
        placement.caption = cv::Rect(x + (cell - captionWidth) / 2, captionTop, captionWidth,
                                     static_cast<int>(item->caption.size()) * lineHeight());
        placement.centromereY = line;
        placements.push_back(placement);
        x += cell + kCellGap;
    }
    // The first item can stand for the row because itemsOf gives every item the same number of
    // caption lines; an empty row would break this.
    return captionTop + static_cast<int>(row.items.front()->caption.size()) * lineHeight();
}

void putLines(cv::Mat& sheet, const std::vector<std::string>& lines, cv::Point at, double scale, const cv::Scalar& colour)
{
    for (const std::string& line : lines) {
        const cv::Size size = textSize(line, scale);
        // putText takes the left end of the baseline, not the top corner, so the text's height is
        // added to the row.
        cv::putText(sheet, line, cv::Point(at.x, at.y + size.height - 2), kFont, scale, colour, 1, cv::LINE_AA);
        at.y += size.height + kLineGap;
    }
}

void drawItem(cv::Mat& sheet, const Item& item, const KaryogramPlacement& placement)
{
    // This is a view into the sheet. The copy and the resize below write through it only while
    // size and pixel type match; otherwise OpenCV would give `target` a new buffer and the sheet
    // would stay blank there.
    cv::Mat target = sheet(placement.chromosome);
    if (target.size() == item.straightened->image.size())
        item.straightened->image.copyTo(target);
    else
        cv::resize(item.straightened->image, target, target.size(), 0, 0, cv::INTER_LINEAR);
    const int y = placement.centromereY;
    // The ticks lie just outside the picture, since br().x is already the first column past it.
    // Two ticks facing each other take 12 of the 14 pixels of kCellGap, so neighbours do not
    // touch.
    cv::line(sheet, cv::Point(placement.chromosome.x - kTickLength, y), cv::Point(placement.chromosome.x - 1, y),
             kInk, 1);
    cv::line(sheet, cv::Point(placement.chromosome.br().x, y),
             cv::Point(placement.chromosome.br().x + kTickLength - 1, y), kInk, 1);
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
    // Counts located chromosomes, whether or not they have a straightened picture.
    return std::count_if(image.chromosomes.begin(), image.chromosomes.end(),
                         [](const ChromosomeResult& c) { return c.located(); }) >= kFewestLocated;
}

namespace {

// Where everything goes on the sheet; `rows` point into `items`, which it owns.
struct Layout {
    int scale = 1;
    std::vector<Item> items;
    // Copying a Layout would leave the copy's rows pointing into the original's items.
    std::vector<SheetRow> rows;
    std::vector<std::string> title;
    std::vector<std::string> footer;
    bool anyNotDrawn = false;
    cv::Size size;
    int footerTop = 0;
    std::vector<KaryogramPlacement> placements;
};

void layOut(const ImageResult& image, const std::vector<StraightenedChromosome>& straightened, Layout& layout)
{
    layout.scale = scaleFor(straightened);
    layout.items = itemsOf(image, straightened, layout.scale);
    // Starts from the usual width and grows for an oversized cell, so that every cell fits in a
    // row of its own.
    int widest = kSheetWidth;
    for (const Item& item : layout.items)
        widest = std::max(widest, cellWidth(item) + 2 * kBorder + kClassColumn);
    layout.rows = rowsOf(layout.items, widest - 2 * kBorder - kClassColumn);

    const std::string formula = karyotypeFormula(image.chromosomes);
    layout.title = {std::filesystem::path(image.file).filename().string(),
                    (formula.empty() ? "no chromosome located" : formula) +
                        "  (automatic: counts only the chromosomes analysed)" +
                        (layout.scale > 1 ? "; shown at " + std::to_string(layout.scale) + "x" : "")};
    int width = contentWidth(layout.rows);
    for (const std::string& line : layout.title)
        width = std::max(width, textSize(line, kTitleScale).width + 2 * kBorder);
    // For the rows this trims at most the gap counted after the last cell, because rowsOf kept the
    // cells themselves within `widest`.
    width = std::min(width, widest);
    // Wrapped only now because the line breaks depend on the final width, and the sheet's height
    // in turn depends on the number of lines.
    layout.footer = wrapped(kNotDrawnLead, notDrawn(image, straightened), width - 2 * kBorder);
    layout.anyNotDrawn = layout.footer.size() > 1 || layout.footer.front() != kNotDrawnLead;

    int top = kBorder + titleHeight(layout.title.size()) + kRowGap;
    // Each row starts one kRowGap below the captions of the row before; with no rows the footer
    // follows the title.
    for (const SheetRow& row : layout.rows)
        top = place(row, top, layout.placements) + kRowGap;
    layout.footerTop = top;
    const int footerHeight = layout.anyNotDrawn ? static_cast<int>(layout.footer.size()) * lineHeight() : 0;
    layout.size = cv::Size(width, layout.footerTop + footerHeight + kBorder);
}

} // namespace

std::vector<KaryogramPlacement> karyogramLayout(const ImageResult& image,
                                                const std::vector<StraightenedChromosome>& straightened)
{
    Layout layout;
    layOut(image, straightened, layout);
    return layout.placements;
}

KaryogramSheet drawKaryogram(const ImageResult& image, const std::vector<StraightenedChromosome>& straightened)
{
    Layout layout;
    layOut(image, straightened, layout);
    // Drawn where its PNG rows lie, so that writing it copies no pixels.
    KaryogramSheet sheet{pngRowCanvas(layout.size, CV_8U), layout.placements};
    sheet.picture.setTo(kPaper);
    putLines(sheet.picture, layout.title, cv::Point(kBorder, kBorder), kTitleScale, kInk);
    // Runs on across the rows, because the placements are one flat list in row order.
    std::size_t placed = 0;
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        const bool firstOfClass = r == 0 || layout.rows[r - 1].armClass != layout.rows[r].armClass;
        // Must come before the row's items are drawn: `placed` still points at the row's first
        // item here, and its centromere line is where the class name is centred.
        if (firstOfClass)
            putLines(sheet.picture, {armClassName(layout.rows[r].armClass)},
                     cv::Point(kBorder, sheet.placements[placed].centromereY - textSize("m", kClassScale).height / 2),
                     kClassScale, kMuted);
        for (const Item* item : layout.rows[r].items)
            drawItem(sheet.picture, *item, sheet.placements[placed++]);
    }
    if (layout.anyNotDrawn)
        putLines(sheet.picture, layout.footer, cv::Point(kBorder, layout.footerTop), kCaptionScale, kMuted);
    return sheet;
}

} // namespace chromosome_analyze
