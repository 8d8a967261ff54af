#include "components/PieceCounts.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include <opencv2/imgproc.hpp>


namespace chromosome_analyze {

namespace {

// The frame's first pixel, which never joins: no member's parent.
constexpr int kOutside = 0;
constexpr std::size_t kNeighbours = 8;

// Pixels are indexed in the box with a one-pixel frame around it that never joins, so that
// every pixel has all eight neighbour indices without a test at the edges.
struct FramedIndex {
    int stride;
    int at(int y, int x) const { return (y + 1) * stride + x + 1; }
    std::size_t size(int rows) const { return static_cast<std::size_t>(rows + 2) * static_cast<std::size_t>(stride); }
};

// Pixels of the region brighter than `from + 1`, by ink level: a counting sort into one array,
// level v at [start[v], start[v + 1]) in raster order. Pixels at or below that level never lie
// above a threshold that is counted.
struct PixelsByLevel {
    std::vector<int> pixels;
    std::array<std::size_t, kInkLevels + 1> start{};
};

PixelsByLevel pixelsByLevel(const cv::Mat& ink, const cv::Mat& region, int from, FramedIndex index)
{
    PixelsByLevel levels;
    for (int y = 0; y < ink.rows; ++y) {
        const uchar* inkRow = ink.ptr<uchar>(y);
        const uchar* regionRow = region.ptr<uchar>(y);
        for (int x = 0; x < ink.cols; ++x)
            if (regionRow[x] != 0 && inkRow[x] > from + 1)
                ++levels.start[inkRow[x] + std::size_t{1}];
    }
    std::partial_sum(levels.start.begin(), levels.start.end(), levels.start.begin());
    levels.pixels.resize(levels.start.back());
    std::array<std::size_t, kInkLevels> next{};
    std::copy(levels.start.begin(), levels.start.end() - 1, next.begin());
    for (int y = 0; y < ink.rows; ++y) {
        const uchar* inkRow = ink.ptr<uchar>(y);
        const uchar* regionRow = region.ptr<uchar>(y);
        for (int x = 0; x < ink.cols; ++x)
            if (regionRow[x] != 0 && inkRow[x] > from + 1)
                levels.pixels[next[inkRow[x]]++] = index.at(y, x);
    }
    return levels;
}

// Union-find over the pixel indices that keeps how many of its sets reach the piece size, in
// one array: a member holds its parent's index, a root the negated area of its set, so that a
// root's area lies where the find ends, and a pixel not (yet) in a set kOutside.
class LargeSets {
public:
    LargeSets(std::size_t pixels, double minArea) : parent_(pixels, kOutside), minArea_(minArea) {}

    bool contains(int pixel) const { return parent_[static_cast<std::size_t>(pixel)] != kOutside; }

    void add(int pixel)
    {
        parent_[static_cast<std::size_t>(pixel)] = -1;
        large_ += isLarge(1) ? 1 : 0;
    }

    void join(int a, int b)
    {
        int rootA = find(a);
        int rootB = find(b);
        if (rootA == rootB)
            return;
        int areaA = -parent_[static_cast<std::size_t>(rootA)];
        int areaB = -parent_[static_cast<std::size_t>(rootB)];
        if (areaA < areaB) {
            std::swap(rootA, rootB);
            std::swap(areaA, areaB);
        }
        large_ += (isLarge(areaA + areaB) ? 1 : 0) - (isLarge(areaA) ? 1 : 0) - (isLarge(areaB) ? 1 : 0);
        parent_[static_cast<std::size_t>(rootB)] = rootA;
        parent_[static_cast<std::size_t>(rootA)] = -(areaA + areaB);
    }

    int large() const { return large_; }

private:
    // Halves the path on the way, as rootOf does.
    int find(int pixel)
    {
        while (parent_[static_cast<std::size_t>(pixel)] > 0) {
            int& up = parent_[static_cast<std::size_t>(pixel)];
            if (parent_[static_cast<std::size_t>(up)] > 0)
                up = parent_[static_cast<std::size_t>(up)];
            pixel = up;
        }
        return pixel;
    }

    bool isLarge(int area) const { return area >= minArea_; }

    std::vector<int> parent_;
    double minArea_;
    int large_ = 0;
};

// Joins `pixel` with its 8 neighbours that joined before it.
void joinNeighbours(LargeSets& sets, int pixel, const std::array<int, kNeighbours>& offsets)
{
    for (const int offset : offsets)
        if (sets.contains(pixel + offset))
            sets.join(pixel, pixel + offset);
}

} // namespace

std::array<int, kInkLevels> largePieceCounts(const cv::Mat& ink, const cv::Mat& region, int from, double minPieceArea)
{
    std::array<int, kInkLevels> counts{};
    // Counted within the region's own box: a piece split again is often a small part of its
    // component's.
    const cv::Rect box = cv::boundingRect(region);
    if (box.empty())
        return counts;
    const FramedIndex index{box.width + 2};
    const PixelsByLevel levels = pixelsByLevel(ink(box), region(box), from, index);
    LargeSets sets(index.size(box.height), minPieceArea);
    const std::array<int, kNeighbours> offsets{-index.stride - 1, -index.stride, -index.stride + 1, -1, 1,
                                               index.stride - 1,  index.stride,  index.stride + 1};
    // After the pixels of level v have joined, the sets are the pieces above threshold v - 1.
    for (int level = kInkLevels - 1; level > from + 1; --level) {
        const auto first =
            levels.pixels.begin() + static_cast<std::ptrdiff_t>(levels.start[static_cast<std::size_t>(level)]);
        const auto last =
            levels.pixels.begin() + static_cast<std::ptrdiff_t>(levels.start[static_cast<std::size_t>(level) + 1]);
        for (auto pixel = first; pixel != last; ++pixel)
            sets.add(*pixel);
        for (auto pixel = first; pixel != last; ++pixel)
            joinNeighbours(sets, *pixel, offsets);
        counts[static_cast<std::size_t>(level - 1)] = sets.large();
    }
    return counts;
}

} // namespace chromosome_analyze
