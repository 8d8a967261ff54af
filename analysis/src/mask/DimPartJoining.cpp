#include "mask/DimPartJoining.hpp"

#include <algorithm>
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

PixelClass classOf(uchar value, MaskLevels levels)
{
    if (value > levels.seed)
        return PixelClass::Seed;
    return value > levels.dim ? PixelClass::Dim : PixelClass::None;
}

// The 8-connected regions of pixels of one class, over pixel indices in raster order. Every
// region's root is its first pixel, so a pixel's parent always comes before it; once numbered,
// a root holds its region's number as -(number + 2) and every other pixel its root.
template <typename Index> class Regions {
public:
    Regions(const cv::Mat& signal, MaskLevels levels)
        : signal_(signal), levels_(levels),
          parent_(static_cast<std::size_t>(signal.rows) * static_cast<std::size_t>(signal.cols), kNone)
    {
        joinNeighbours();
        number();
    }

    PixelClass classAt(int x, int y) const { return classOf(signal_.ptr<uchar>(y)[x], levels_); }

    std::size_t count() const { return count_; }

    // The region number of a pixel that is in one.
    std::size_t numberOf(int x, int y) const
    {
        const Index up = parent_[indexOf(x, y)];
        return static_cast<std::size_t>(up < kNone ? decoded(up) : decoded(parent_[static_cast<std::size_t>(up)]));
    }

private:
    static constexpr Index kNone = -1;

    static Index decoded(Index code) { return -code - 2; }

    std::size_t indexOf(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(signal_.cols) + static_cast<std::size_t>(x);
    }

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
            for (int x = 0; x < signal_.cols; ++x) {
                const PixelClass pixelClass = classAt(x, y);
                if (pixelClass == PixelClass::None)
                    continue;
                const auto pixel = static_cast<Index>(indexOf(x, y));
                parent_[static_cast<std::size_t>(pixel)] = pixel;
                if (x > 0 && classAt(x - 1, y) == pixelClass)
                    join(pixel, pixel - 1);
                if (y == 0)
                    continue;
                for (int nx = std::max(0, x - 1); nx <= std::min(signal_.cols - 1, x + 1); ++nx)
                    if (classAt(nx, y - 1) == pixelClass)
                        join(pixel, static_cast<Index>(indexOf(nx, y - 1)));
            }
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
    MaskLevels levels_;
    std::vector<Index> parent_;
    std::size_t count_ = 0;
};

// Which seed part each dim region touches (8-connected): kNoPart, the part's number + 1, or
// kSeveralParts. Entries of seed parts stay kNoPart.
template <typename Index> std::vector<int> partsTouched(const Regions<Index>& regions, const cv::Mat& signal)
{
    std::vector<int> touched(regions.count(), kNoPart);
    for (int y = 0; y < signal.rows; ++y) {
        stopPoint();
        for (int x = 0; x < signal.cols; ++x) {
            if (regions.classAt(x, y) != PixelClass::Dim)
                continue;
            int& part = touched[regions.numberOf(x, y)];
            for (int ny = std::max(0, y - 1); ny <= std::min(signal.rows - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(signal.cols - 1, x + 1); ++nx) {
                    if (part == kSeveralParts || regions.classAt(nx, ny) != PixelClass::Seed)
                        continue;
                    const int seed = static_cast<int>(regions.numberOf(nx, ny)) + 1;
                    if (seed != part)
                        part = part == kNoPart ? seed : kSeveralParts;
                }
        }
    }
    return touched;
}

template <typename Index> void markWith(const cv::Mat& signal, MaskLevels levels, cv::Mat& mask)
{
    const Regions<Index> regions(signal, levels);
    const std::vector<int> touched = partsTouched(regions, signal);
    for (int y = 0; y < signal.rows; ++y) {
        stopPoint();
        uchar* row = mask.ptr<uchar>(y);
        for (int x = 0; x < signal.cols; ++x) {
            const PixelClass pixelClass = regions.classAt(x, y);
            const bool inside = pixelClass == PixelClass::Seed ||
                                (pixelClass == PixelClass::Dim && touched[regions.numberOf(x, y)] > kNoPart);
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
