#include "measurement/Straightening.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"
#include "Median.hpp"

namespace chromosome_analyze {

namespace {

// Background rows and columns kept around the outline.
constexpr int kMargin = 3;
// Past the outline's farthest corner: the outline's straight runs bulge between corners by
// a pixel or two.
constexpr int kReachBeyondOutline = 2 * kMargin;
// The axis's direction at a point is taken from the points either side of it, at least this
// many: the rounded axis moves in pixel steps, and a single step would tilt a row by 45 degrees.
constexpr std::size_t kFewestTangentPoints = 4;
// ... and as many as half the reach across: a chromosome bends over its width, not less, and
// at the outline a row tilted by a few degrees more than its neighbour would shift by pixels,
// drawing streaks across the straightened picture.
constexpr int kReachPerTangentPoint = 2;
constexpr float kInsideLevel = 127.5F; // the resampled mask is 0 or 255; halfway is the outline

struct Frame {
    cv::Rect region; ///< the part of the image sampled, in image coordinates
    cv::Mat mask;    ///< the chromosome's outline filled, over `region`
};

Frame frameOf(const ChromosomeResult& chromosome, cv::Size image, int reach)
{
    const cv::Rect padded(chromosome.bbox.x - reach, chromosome.bbox.y - reach, chromosome.bbox.width + 2 * reach,
                          chromosome.bbox.height + 2 * reach);
    Frame frame{padded & cv::Rect(cv::Point(0, 0), image), {}};
    frame.mask = cv::Mat::zeros(frame.region.size(), CV_8U);
    // Filled from the outline itself, moved into the frame as it is drawn.
    const cv::Point* outline = chromosome.outline.data();
    const int corners = static_cast<int>(chromosome.outline.size());
    if (corners > 0)
        cv::fillPoly(frame.mask, &outline, &corners, 1, cv::Scalar(255), cv::LINE_8, 0, -frame.region.tl());
    return frame;
}

// How far the outline's farthest corner lies from the nearest axis point: the reach across
// the axis and past its ends that takes in the whole chromosome, tips included.
double outlineReach(const std::vector<cv::Point>& outline, const std::vector<cv::Point>& axis)
{
    // Compared squared, exact in integers; the root of the farthest is the farthest root.
    long long farthest = 0;
    for (const cv::Point& corner : outline) {
        long long nearest = std::numeric_limits<long long>::max();
        for (const cv::Point& p : axis) {
            const long long dx = corner.x - p.x;
            const long long dy = corner.y - p.y;
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        farthest = std::max(farthest, nearest);
    }
    return std::sqrt(static_cast<double>(farthest));
}

cv::Point2d unit(cv::Point2d v)
{
    const double norm = cv::norm(v);
    return norm > 0.0 ? v * (1.0 / norm) : cv::Point2d(0.0, 1.0);
}

// Points one pixel apart along the polyline through `axis`, carried on straight for `extension`
// pixels past each end.
std::vector<cv::Point2d> unitSteps(const std::vector<cv::Point>& axis, double extension, std::size_t tangentReach)
{
    std::vector<cv::Point2d> along;
    // Room for the extensions and about one step per axis point (a diagonal one gives more).
    along.reserve(2 * static_cast<std::size_t>(std::max(0.0, extension)) + 2 * axis.size() + 1);
    const cv::Point2d startDirection = unit(cv::Point2d(axis.front() - axis[std::min(tangentReach, axis.size() - 1)]));
    for (double s = extension; s >= 1.0; s -= 1.0)
        along.push_back(cv::Point2d(axis.front()) + startDirection * s);
    along.emplace_back(axis.front());
    double carried = 0.0; // distance from the last emitted point along the polyline
    for (std::size_t i = 1; i < axis.size(); ++i) {
        const cv::Point2d from(axis[i - 1]);
        const cv::Point2d step = cv::Point2d(axis[i]) - from;
        const double length = cv::norm(step);
        double position = 1.0 - carried;
        for (; position <= length; position += 1.0)
            along.push_back(from + step * (position / length));
        carried = length - (position - 1.0);
    }
    const cv::Point2d last = along.back();
    const cv::Point2d endDirection =
        unit(cv::Point2d(axis.back() - axis[axis.size() - 1 - std::min(tangentReach, axis.size() - 1)]));
    for (double s = 1.0; s <= extension; s += 1.0)
        along.push_back(last + endDirection * s);
    return along;
}

cv::Point2d normalAt(const std::vector<cv::Point2d>& along, std::size_t i, std::size_t tangentReach)
{
    const std::size_t before = i >= tangentReach ? i - tangentReach : 0;
    const std::size_t after = std::min(i + tangentReach, along.size() - 1);
    const cv::Point2d tangent = unit(along[after] - along[before]);
    return {-tangent.y, tangent.x};
}

struct SamplingMaps {
    cv::Mat x;
    cv::Mat y;
};

SamplingMaps mapsFor(const std::vector<cv::Point2d>& along, int reach, std::size_t tangentReach, cv::Point origin)
{
    SamplingMaps maps{cv::Mat(static_cast<int>(along.size()), 2 * reach + 1, CV_32F),
                      cv::Mat(static_cast<int>(along.size()), 2 * reach + 1, CV_32F)};
    for (int row = 0; row < maps.x.rows; ++row) {
        stopPoint();
        const cv::Point2d centre = along[static_cast<std::size_t>(row)] - cv::Point2d(origin);
        const cv::Point2d normal = normalAt(along, static_cast<std::size_t>(row), tangentReach);
        auto* xs = maps.x.ptr<float>(row);
        auto* ys = maps.y.ptr<float>(row);
        for (int column = 0; column < maps.x.cols; ++column) {
            const cv::Point2d p = centre + normal * static_cast<double>(column - reach);
            xs[column] = static_cast<float>(p.x);
            ys[column] = static_cast<float>(p.y);
        }
    }
    return maps;
}

// The median grey just outside the outline: the colour the chromosome is cut out onto.
uchar backgroundOf(const cv::Mat& grey, const cv::Mat& mask)
{
    cv::Mat ring;
    cv::dilate(mask, ring, cv::Mat(), cv::Point(-1, -1), kMargin);
    LevelCounts counts{};
    std::size_t total = 0;
    for (int y = 0; y < ring.rows; ++y) {
        stopPoint();
        const uchar* ringRow = ring.ptr<uchar>(y);
        const uchar* maskRow = mask.ptr<uchar>(y);
        const uchar* greyRow = grey.ptr<uchar>(y);
        for (int x = 0; x < ring.cols; ++x)
            if (ringRow[x] != 0 && maskRow[x] == 0) {
                ++counts[greyRow[x]];
                ++total;
            }
    }
    if (total == 0)
        return 0;
    // The upper of the two middle values, as upperMedian takes it.
    return static_cast<uchar>(levelAtRank(counts, total / 2));
}

// Sets the pixels of `sampled` that `inside` puts outside the outline to `background`; returns
// the box of the others.
cv::Rect cutOut(cv::Mat& sampled, const cv::Mat& inside, uchar background)
{
    cv::Point low(sampled.cols, sampled.rows), high(-1, -1);
    for (int y = 0; y < sampled.rows; ++y) {
        const uchar* insideRow = inside.ptr<uchar>(y);
        uchar* sampledRow = sampled.ptr<uchar>(y);
        int first = -1, last = -1;
        for (int x = 0; x < sampled.cols; ++x) {
            if (insideRow[x] < kInsideLevel) {
                sampledRow[x] = background;
                continue;
            }
            first = first < 0 ? x : first;
            last = x;
        }
        if (first < 0)
            continue;
        low = {std::min(low.x, first), std::min(low.y, y)};
        high = {std::max(high.x, last), y};
    }
    return high.x < 0 ? cv::Rect() : cv::Rect(low, high + cv::Point(1, 1));
}

std::size_t nearestStep(const std::vector<cv::Point2d>& along, cv::Point point)
{
    std::size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < along.size(); ++i) {
        const double distance = cv::norm(along[i] - cv::Point2d(point));
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

double squaredDistance(cv::Point2d a, cv::Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

} // namespace

StraightenedChromosome straighten(const cv::Mat& grey, const ChromosomeResult& chromosome)
{
    if (!chromosome.located() || chromosome.axis.size() < 2 || grey.empty() || grey.type() != CV_8U)
        return {};
    const int reach =
        static_cast<int>(std::ceil(outlineReach(chromosome.outline, chromosome.axis))) + kReachBeyondOutline;
    const Frame frame = frameOf(chromosome, grey.size(), reach);
    const cv::Mat region = grey(frame.region);

    const std::size_t tangentReach =
        std::max(kFewestTangentPoints, static_cast<std::size_t>(reach / kReachPerTangentPoint));
    const std::vector<cv::Point2d> along = unitSteps(chromosome.axis, reach, tangentReach);
    const SamplingMaps maps = mapsFor(along, reach, tangentReach, frame.region.tl());
    // Both pictures are sampled at the same points: the maps are brought to fixed point once.
    cv::Mat fixedMap, fraction, sampled, inside;
    cv::convertMaps(maps.x, maps.y, fixedMap, fraction, CV_16SC2);
    cv::remap(region, sampled, fixedMap, fraction, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::remap(frame.mask, inside, fixedMap, fraction, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Rect kept = cutOut(sampled, inside, backgroundOf(region, frame.mask));
    if (kept.area() == 0)
        return {};
    kept = cv::Rect(kept.x - kMargin, kept.y - kMargin, kept.width + 2 * kMargin, kept.height + 2 * kMargin) &
           cv::Rect(cv::Point(0, 0), sampled.size());
    StraightenedChromosome result;
    result.image = sampled(kept).clone();
    result.centromereRow = static_cast<int>(nearestStep(along, chromosome.centromere)) - kept.y;
    // The axis starts after the rows carried on past its first point and ends before as many.
    result.axisStartRow = reach - kept.y;
    result.axisEndRow = static_cast<int>(along.size()) - 1 - reach - kept.y;
    // Row 0 follows the axis's first point: the picture turns half round when the short arm
    // ends at the other end.
    const bool shortArmAtEnd =
        squaredDistance(along.back(), chromosome.shortArmEnd) < squaredDistance(along.front(), chromosome.shortArmEnd);
    if (shortArmAtEnd) {
        cv::flip(result.image, result.image, -1);
        for (int* row : {&result.centromereRow, &result.axisStartRow, &result.axisEndRow})
            *row = result.image.rows - 1 - *row;
    }
    for (int* row : {&result.centromereRow, &result.axisStartRow, &result.axisEndRow})
        *row = std::clamp(*row, 0, result.image.rows - 1);
    return result;
}

std::vector<StraightenedChromosome> straightenAll(const cv::Mat& grey, const std::vector<ChromosomeResult>& chromosomes)
{
    std::vector<StraightenedChromosome> straightened;
    straightened.reserve(chromosomes.size());
    for (const ChromosomeResult& chromosome : chromosomes) {
        stopPoint();
        straightened.push_back(straighten(grey, chromosome));
    }
    return straightened;
}

} // namespace chromosome_analyze
