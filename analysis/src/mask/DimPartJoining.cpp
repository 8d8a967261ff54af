#include "mask/DimPartJoining.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "AnalysisStop.hpp"
#include "UnionFind.hpp"

namespace chromosome_analyze {

namespace {

constexpr uchar kInside = 255;
enum class PixelClass : uchar { None, Dim, Seed };

constexpr int kNoPart = 0;
constexpr int kSeveralParts = -1;

constexpr int kValues = 256;

PixelClass classOf(int value, MaskLevels levels)
{
    if (value > levels.seed)
        return PixelClass::Seed;
    return value > levels.dim ? PixelClass::Dim : PixelClass::None;
}

// The class of every 8-bit value, looked up: each pixel is classed once, and two comparisons a
// pixel branch unpredictably along ragged outlines.
class ClassTable {
public:
    explicit ClassTable(MaskLevels levels)
    {
        for (int value = 0; value < kValues; ++value)
            classes_[static_cast<std::size_t>(value)] = classOf(value, levels);
    }

    PixelClass operator()(uchar value) const { return classes_[value]; }

private:
    std::array<PixelClass, kValues> classes_{};
};

// A horizontal stretch of pixels of one class (Dim or Seed): columns [begin, end).
struct ClassRun {
    int begin = 0;
    int end = 0;
    PixelClass pixelClass = PixelClass::None;
};

// Every run of dim or seed pixels, row by row; row y's runs are [rowStarts[y], rowStarts[y + 1]).
// The signal is read once here and never again: everything after works on the runs, whose
// number follows the outlines, not the pixels.
struct ClassRuns {
    std::vector<ClassRun> runs;
    std::vector<std::size_t> rowStarts;

    ClassRuns(const cv::Mat& signal, const ClassTable& classOf)
        : rowStarts(static_cast<std::size_t>(signal.rows) + 1, 0)
    {
        for (int y = 0; y < signal.rows; ++y) {
            stopPoint();
            rowStarts[static_cast<std::size_t>(y)] = runs.size();
            addRow(signal.ptr<uchar>(y), signal.cols, classOf);
        }
        rowStarts[static_cast<std::size_t>(signal.rows)] = runs.size();
    }

    std::size_t rows() const { return rowStarts.size() - 1; }

private:
    void addRow(const uchar* row, int cols, const ClassTable& classOf)
    {
        for (int x = 0; x < cols;) {
            const PixelClass pixelClass = classOf(row[x]);
            const int begin = x;
            while (++x < cols && classOf(row[x]) == pixelClass) {
            }
            if (pixelClass != PixelClass::None)
                runs.push_back({begin, x, pixelClass});
        }
    }
};

// Calls `visit(index)` for every run of row `row` that touches `run` (8-connected, from a
// neighbouring row or its own: their columns overlap or meet at a corner), from `cursor` on,
// which it first moves past the runs that end before `run` begins; runs met in the order of
// their columns therefore keep the cursor moving forward only.
template <typename Visit>
void forTouching(const ClassRuns& all, std::size_t row, const ClassRun& run, std::size_t& cursor, const Visit& visit)
{
    const std::size_t rowEnd = all.rowStarts[row + 1];
    while (cursor < rowEnd && all.runs[cursor].end < run.begin)
        ++cursor;
    for (std::size_t other = cursor; other < rowEnd && all.runs[other].begin <= run.end; ++other)
        visit(other);
}

// The 8-connected regions of one class: runs joined with the touching runs of their class in the
// row above. The root of a region is its first run.
std::vector<std::size_t> regionsOf(const ClassRuns& all)
{
    std::vector<std::size_t> parent(all.runs.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    for (std::size_t y = 1; y < all.rows(); ++y) {
        std::size_t above = all.rowStarts[y - 1];
        for (std::size_t run = all.rowStarts[y]; run < all.rowStarts[y + 1]; ++run)
            forTouching(all, y - 1, all.runs[run], above, [&](std::size_t other) {
                if (all.runs[other].pixelClass != all.runs[run].pixelClass)
                    return;
                joinAtLowerRoot(parent, other, run);
            });
    }
    for (std::size_t run = 0; run < parent.size(); ++run)
        parent[run] = parent[parent[run]]; // a parent comes first and is a root by now
    return parent;
}

// Which seed part each dim region touches (8-connected), by the region's root: kNoPart, the
// part's root + 1, or kSeveralParts.
std::vector<int> partsTouched(const ClassRuns& all, const std::vector<std::size_t>& region)
{
    std::vector<int> touched(all.runs.size(), kNoPart);
    for (std::size_t y = 0; y < all.rows(); ++y) {
        stopPoint();
        const std::size_t firstRow = y > 0 ? y - 1 : y;
        const std::size_t lastRow = std::min(all.rows() - 1, y + 1);
        std::array<std::size_t, 3> cursors{};
        for (std::size_t row = firstRow; row <= lastRow; ++row)
            cursors[row - firstRow] = all.rowStarts[row];
        for (std::size_t run = all.rowStarts[y]; run < all.rowStarts[y + 1]; ++run) {
            if (all.runs[run].pixelClass != PixelClass::Dim)
                continue;
            int& part = touched[region[run]];
            for (std::size_t row = firstRow; row <= lastRow; ++row)
                forTouching(all, row, all.runs[run], cursors[row - firstRow], [&](std::size_t other) {
                    if (part == kSeveralParts || all.runs[other].pixelClass != PixelClass::Seed)
                        return;
                    const int seed = static_cast<int>(region[other]) + 1;
                    if (seed != part)
                        part = part == kNoPart ? seed : kSeveralParts;
                });
        }
    }
    return touched;
}

} // namespace

void markSeedsWithTheirDimParts(const cv::Mat& signal, MaskLevels levels, cv::Mat& mask)
{
    const ClassTable classOf(levels);
    const ClassRuns all(signal, classOf);
    const std::vector<std::size_t> region = regionsOf(all);
    const std::vector<int> touched = partsTouched(all, region);
    for (int y = 0; y < signal.rows; ++y) {
        stopPoint();
        uchar* row = mask.ptr<uchar>(y);
        std::fill(row, row + signal.cols, uchar{0});
        const auto rowIndex = static_cast<std::size_t>(y);
        for (std::size_t run = all.rowStarts[rowIndex]; run < all.rowStarts[rowIndex + 1]; ++run) {
            const ClassRun& pixels = all.runs[run];
            if (pixels.pixelClass == PixelClass::Seed || touched[region[run]] > kNoPart)
                std::fill(row + pixels.begin, row + pixels.end, kInside);
        }
    }
}

} // namespace chromosome_analyze
