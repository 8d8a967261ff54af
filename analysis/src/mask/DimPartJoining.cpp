#include "mask/DimPartJoining.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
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

// The class of every 8-bit value, looked up: the passes below meet each pixel several times,
// and two comparisons a meeting branch unpredictably along ragged outlines.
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

// The 8-connected regions of pixels of one class, over pixel indices in raster order. Every
// region's root is its first pixel, so a pixel's parent always comes before it; once numbered,
// a root holds its region's number as -(number + 2) and every other pixel its root.
template <typename Index> class Regions {
public:
    Regions(const cv::Mat& signal, const ClassTable& classOf)
        : signal_(signal), classOf_(classOf),
          parent_(static_cast<std::size_t>(signal.rows) * static_cast<std::size_t>(signal.cols), kNone)
    {
        joinNeighbours();
        number();
    }

    std::size_t count() const { return count_; }

    // The region number of the pixel at raster index `pixel`, which is in one.
    std::size_t numberAt(std::size_t pixel) const
    {
        const Index up = parent_[pixel];
        return static_cast<std::size_t>(up < kNone ? decoded(up) : decoded(parent_[static_cast<std::size_t>(up)]));
    }

    // The raster index of pixel (x, y).
    std::size_t indexOf(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(signal_.cols) + static_cast<std::size_t>(x);
    }

private:
    static constexpr Index kNone = -1;

    static Index decoded(Index code) { return -code - 2; }

    Index find(Index pixel) { return rootOf(parent_, pixel); }

    void join(Index a, Index b)
    {
        const Index rootA = find(a);
        const Index rootB = find(b);
        if (rootA != rootB)
            parent_[static_cast<std::size_t>(std::max(rootA, rootB))] = std::min(rootA, rootB);
    }

    // Each pixel joins its neighbours of the same class to the left and in the row above.
    void joinNeighbours()
    {
        for (int y = 0; y < signal_.rows; ++y) {
            stopPoint();
            joinRow(y);
        }
    }

    // Reads the rows through their own pointers: a class looked up through the image would
    // reload its step for every pixel.
    void joinRow(int y)
    {
        const uchar* row = signal_.ptr<uchar>(y);
        const uchar* above = y > 0 ? signal_.ptr<uchar>(y - 1) : nullptr;
        const int lastX = signal_.cols - 1;
        const auto rowStart = static_cast<Index>(indexOf(0, y));
        const Index aboveStart = rowStart - static_cast<Index>(signal_.cols);
        for (int x = 0; x <= lastX; ++x) {
            const PixelClass pixelClass = classOf_(row[x]);
            if (pixelClass == PixelClass::None)
                continue;
            const Index pixel = rowStart + x;
            parent_[static_cast<std::size_t>(pixel)] = pixel;
            if (x > 0 && classOf_(row[x - 1]) == pixelClass)
                join(pixel, pixel - 1);
            if (above == nullptr)
                continue;
            for (int nx = std::max(0, x - 1); nx <= std::min(lastX, x + 1); ++nx)
                if (classOf_(above[nx]) == pixelClass)
                    join(pixel, aboveStart + nx);
        }
    }

    // In raster order a pixel's parent is numbered or points at its root already.
    void number()
    {
        for (int y = 0; y < signal_.rows; ++y) {
            stopPoint();
            const std::size_t rowEnd = indexOf(0, y) + static_cast<std::size_t>(signal_.cols);
            for (std::size_t pixel = indexOf(0, y); pixel < rowEnd; ++pixel)
                numberPixel(pixel);
        }
    }

    void numberPixel(std::size_t pixel)
    {
        const Index up = parent_[pixel];
        if (up == kNone)
            return;
        if (static_cast<std::size_t>(up) == pixel)
            parent_[pixel] = -static_cast<Index>(count_++) - 2;
        else if (parent_[static_cast<std::size_t>(up)] >= 0)
            parent_[pixel] = parent_[static_cast<std::size_t>(up)];
    }

    const cv::Mat& signal_;
    const ClassTable& classOf_;
    std::vector<Index> parent_;
    std::size_t count_ = 0;
};

// Which seed part each dim region touches (8-connected): kNoPart, the part's number + 1, or
// kSeveralParts. Entries of seed parts stay kNoPart.
template <typename Index> std::vector<int> partsTouched(const Regions<Index>& regions, const cv::Mat& signal, const ClassTable& classOf)
{
    std::vector<int> touched(regions.count(), kNoPart);
    const int lastX = signal.cols - 1;
    for (int y = 0; y < signal.rows; ++y) {
        stopPoint();
        const uchar* row = signal.ptr<uchar>(y);
        const int firstY = std::max(0, y - 1);
        const int lastY = std::min(signal.rows - 1, y + 1);
        for (int x = 0; x <= lastX; ++x) {
            if (classOf(row[x]) != PixelClass::Dim)
                continue;
            int& part = touched[regions.numberAt(regions.indexOf(x, y))];
            for (int ny = firstY; ny <= lastY && part != kSeveralParts; ++ny) {
                const uchar* neighbours = signal.ptr<uchar>(ny);
                const std::size_t neighbourRow = regions.indexOf(0, ny);
                for (int nx = std::max(0, x - 1); nx <= std::min(lastX, x + 1); ++nx) {
                    if (part == kSeveralParts || classOf(neighbours[nx]) != PixelClass::Seed)
                        continue;
                    const int seed = static_cast<int>(regions.numberAt(neighbourRow + static_cast<std::size_t>(nx))) + 1;
                    if (seed != part)
                        part = part == kNoPart ? seed : kSeveralParts;
                }
            }
        }
    }
    return touched;
}

template <typename Index> void markWith(const cv::Mat& signal, MaskLevels levels, cv::Mat& mask)
{
    const ClassTable classOf(levels);
    const Regions<Index> regions(signal, classOf);
    const std::vector<int> touched = partsTouched(regions, signal, classOf);
    for (int y = 0; y < signal.rows; ++y) {
        stopPoint();
        const uchar* values = signal.ptr<uchar>(y);
        const std::size_t rowStart = regions.indexOf(0, y);
        uchar* row = mask.ptr<uchar>(y);
        for (int x = 0; x < signal.cols; ++x) {
            const PixelClass pixelClass = classOf(values[x]);
            const bool inside = pixelClass == PixelClass::Seed ||
                                (pixelClass == PixelClass::Dim &&
                                 touched[regions.numberAt(rowStart + static_cast<std::size_t>(x))] > kNoPart);
            row[x] = inside ? kInside : 0;
        }
    }
}

} // namespace

void markSeedsWithTheirDimParts(const cv::Mat& signal, MaskLevels levels, cv::Mat& mask)
{
    // Four bytes an index wherever they hold every pixel's (and the codes below zero).
    const auto pixels = static_cast<std::uint64_t>(signal.rows) * static_cast<std::uint64_t>(signal.cols);
    if (pixels < static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) / 2)
        markWith<std::int32_t>(signal, levels, mask);
    else
        markWith<std::int64_t>(signal, levels, mask);
}

} // namespace chromosome_analyze
