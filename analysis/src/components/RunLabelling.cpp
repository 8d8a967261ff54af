/*
 * Labels the connected regions of a mask by working on horizontal runs of pixels rather than on
 * single pixels. One pass collects the runs row by row, a second joins touching runs of
 * neighbouring rows in a union-find, and a third gathers the runs of each root into a component
 * with its box and area. The components are then sorted by the first block they occupy, and one
 * can be painted back into a mask of its own box.
 */
#include "components/RunLabelling.hpp"

#include <algorithm>
#include <numeric>

#include "AnalysisStop.hpp"
#include "UnionFind.hpp"

namespace chromosome_analyze {

namespace {

constexpr uchar kInside = 255;
constexpr int kBlockSide = 2; // the block side of the labelling whose order is kept

// Every run of `mask` in raster order; `rowStarts[y]` is the index of row y's first run.
std::vector<PixelRun> runsOf(const cv::Mat& mask, std::vector<std::size_t>& rowStarts)
{
    std::vector<PixelRun> runs;
    // One entry more than there are rows, so that row y's runs are always [rowStarts[y],
    // rowStarts[y + 1]), the last row and empty rows included.
    rowStarts.assign(static_cast<std::size_t>(mask.rows) + 1, 0);
    for (int y = 0; y < mask.rows; ++y) {
        stopPoint();
        rowStarts[static_cast<std::size_t>(y)] = runs.size();
        const uchar* row = mask.ptr<uchar>(y);
        for (int x = 0; x < mask.cols;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int begin = x;
            while (x < mask.cols && row[x])
                ++x;
            runs.push_back({y, begin, x});
        }
    }
    rowStarts[static_cast<std::size_t>(mask.rows)] = runs.size();
    return runs;
}

// Joins every run with the runs of the row above that touch it, diagonally included.
void joinTouchingRuns(const std::vector<PixelRun>& runs, const std::vector<std::size_t>& rowStarts,
                      std::vector<std::size_t>& parent)
{
    for (std::size_t y = 1; y + 1 < rowStarts.size(); ++y) {
        std::size_t above = rowStarts[y - 1];
        const std::size_t aboveEnd = rowStarts[y];
        for (std::size_t run = rowStarts[y]; run < rowStarts[y + 1]; ++run) {
            // Ends are exclusive, so a run ending at column 5 touches one beginning at 5 by a
            // corner; only a smaller end is passed over. Runs go left to right, so a run passed
            // over cannot touch a later one either.
            while (above < aboveEnd && runs[above].end < runs[run].begin)
                ++above;
            // A separate index leaves `above` in place, since a wide run above may touch the next
            // run of this row as well.
            for (std::size_t a = above; a < aboveEnd && runs[a].begin <= runs[run].end; ++a)
                joinAtLowerRoot(parent, a, run);
        }
    }
}

// Where cv::connectedComponents' block scan first meets `run`.
std::pair<int, int> firstBlock(const PixelRun& run)
{
    return {run.y / kBlockSide, run.begin / kBlockSide};
}

} // namespace

std::vector<RunComponent> labelRuns(const cv::Mat& mask)
{
    std::vector<std::size_t> rowStarts;
    const std::vector<PixelRun> runs = runsOf(mask, rowStarts);
    std::vector<std::size_t> parent(runs.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    joinTouchingRuns(runs, rowStarts, parent);
    std::vector<int> componentOfRoot(runs.size(), -1);
    std::vector<RunComponent> components;
    std::vector<std::pair<int, int>> firstBlocks;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::size_t root = rootOf(parent, i);
        if (componentOfRoot[root] < 0) {
            componentOfRoot[root] = static_cast<int>(components.size());
            components.emplace_back();
            firstBlocks.push_back(firstBlock(runs[i]));
        }
        const auto index = static_cast<std::size_t>(componentOfRoot[root]);
        RunComponent& component = components[index];
        const PixelRun& run = runs[i];
        const cv::Rect box(run.begin, run.y, run.end - run.begin, 1);
        component.bbox = component.runs.empty() ? box : (component.bbox | box);
        component.area += run.end - run.begin;
        component.runs.push_back(run);
        // A later run can lie in an earlier block: a component starting at row 0, column 4 has
        // block (0, 2), but its run at row 1, column 1 brings that to (0, 0).
        firstBlocks[index] = std::min(firstBlocks[index], firstBlock(run));
    }
    std::vector<std::size_t> order(components.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // No two components tie, as any two pixels of a 2 x 2 block touch and so belong to one
    // component; an unstable sort is enough.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return firstBlocks[a] < firstBlocks[b]; });
    std::vector<RunComponent> ordered;
    ordered.reserve(components.size());
    for (const std::size_t index : order)
        ordered.push_back(std::move(components[index]));
    return ordered;
}

cv::Mat runMask(const RunComponent& component)
{
    cv::Mat mask = cv::Mat::zeros(component.bbox.size(), CV_8UC1);
    for (const PixelRun& run : component.runs) {
        uchar* row = mask.ptr<uchar>(run.y - component.bbox.y);
        // Runs keep the columns of the whole mask, so the box's left edge is taken off.
        std::fill(row + run.begin - component.bbox.x, row + run.end - component.bbox.x, kInside);
    }
    return mask;
}

} // namespace chromosome_analyze
