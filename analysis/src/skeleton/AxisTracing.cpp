#include "skeleton/AxisTracing.hpp"

#include "skeleton/SisterChromatids.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "skeleton/Thinning.hpp"

namespace chromosome_analyze {

namespace {

constexpr double kDiagonalStep = 1.4142135623730951;
constexpr double kOutlineStep = 0.5;
// Fewer traced points than this cannot be smoothed.
constexpr std::size_t kMinTracedPoints = 4;

struct Skeleton {
    std::vector<cv::Point> pixels;
    cv::Mat_<int> index; // position in `pixels`, -1 off the skeleton
};

Skeleton indexSkeleton(const cv::Mat& skeleton)
{
    Skeleton graph;
    cv::findNonZero(skeleton, graph.pixels);
    graph.index = cv::Mat_<int>(skeleton.size(), -1);
    for (std::size_t i = 0; i < graph.pixels.size(); ++i)
        graph.index(graph.pixels[i]) = static_cast<int>(i);
    return graph;
}

struct Distances {
    std::vector<double> length;
    std::vector<int> previous;
};

using Entry = std::pair<double, int>; // length, pixel

// Every step is at least 1 long, so a step from a length in [k, k + 1) lands one or two bands on.
constexpr std::size_t kBands = 3;

std::size_t bandOf(double length) { return static_cast<std::size_t>(length) % kBands; }

// Dijkstra over the skeleton's 8-neighbourhood. The pixels whose length lies in one band
// [k, k + 1) cannot shorten one another, so each band is settled in one go, in the order a heap
// would give them (by length, then index): the same lengths and paths, without the heap's
// logarithm on skeletons of millions of pixels.
Distances walkFrom(const Skeleton& graph, int start)
{
    const std::size_t count = graph.pixels.size();
    Distances result{std::vector<double>(count, std::numeric_limits<double>::infinity()), std::vector<int>(count, -1)};
    std::array<std::vector<Entry>, kBands> bands;
    result.length[static_cast<std::size_t>(start)] = 0.0;
    bands[0].push_back({0.0, start});
    std::size_t waiting = 1;
    for (std::size_t band = 0; waiting > 0; band = (band + 1) % kBands) {
        std::vector<Entry>& open = bands[band];
        std::sort(open.begin(), open.end());
        waiting -= open.size();
        for (const auto& [length, current] : open) {
            if (length > result.length[static_cast<std::size_t>(current)])
                continue;
            const cv::Point at = graph.pixels[static_cast<std::size_t>(current)];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const cv::Point next(at.x + dx, at.y + dy);
                    if ((dx == 0 && dy == 0) || next.x < 0 || next.y < 0 || next.x >= graph.index.cols ||
                        next.y >= graph.index.rows)
                        continue;
                    const int neighbour = graph.index(next);
                    if (neighbour < 0)
                        continue;
                    const double candidate = length + ((dx != 0 && dy != 0) ? kDiagonalStep : 1.0);
                    if (candidate < result.length[static_cast<std::size_t>(neighbour)]) {
                        result.length[static_cast<std::size_t>(neighbour)] = candidate;
                        result.previous[static_cast<std::size_t>(neighbour)] = current;
                        bands[bandOf(candidate)].push_back({candidate, neighbour});
                        ++waiting;
                    }
                }
        }
        open.clear();
    }
    return result;
}

int farthest(const Distances& distances)
{
    int best = 0;
    for (std::size_t i = 0; i < distances.length.size(); ++i)
        if (std::isfinite(distances.length[i]) &&
            distances.length[i] > distances.length[static_cast<std::size_t>(best)])
            best = static_cast<int>(i);
    return best;
}

bool startsLater(cv::Point first, cv::Point last)
{
    return first.y > last.y || (first.y == last.y && first.x > last.x);
}

// A small, round chromosome thins to a few pixels; the line through its centre along its
// longer extent, from outline to outline, serves as its axis instead.
std::vector<cv::Point> principalAxis(const cv::Mat& binary)
{
    const cv::Moments moments = cv::moments(binary, true);
    if (moments.m00 == 0.0)
        return {};
    const cv::Point2d centre(moments.m10 / moments.m00, moments.m01 / moments.m00);
    const double angle = 0.5 * std::atan2(2.0 * moments.mu11, moments.mu20 - moments.mu02);
    const cv::Point2d direction(std::cos(angle), std::sin(angle));
    const auto inside = [&](cv::Point2d at) {
        const cv::Point p(cvRound(at.x), cvRound(at.y));
        return p.x >= 0 && p.y >= 0 && p.x < binary.cols && p.y < binary.rows && binary.at<uchar>(p) != 0;
    };
    double back = 0.0, ahead = 0.0;
    while (inside(centre - direction * (back + 1.0)))
        back += 1.0;
    while (inside(centre + direction * (ahead + 1.0)))
        ahead += 1.0;
    std::vector<cv::Point> axis;
    for (double t = -back; t <= ahead; t += 1.0) {
        const cv::Point2d at = centre + direction * t;
        const cv::Point p(cvRound(at.x), cvRound(at.y));
        if (axis.empty() || axis.back() != p)
            axis.push_back(p);
    }
    if (!axis.empty() && startsLater(axis.front(), axis.back()))
        std::reverse(axis.begin(), axis.end());
    return axis;
}

} // namespace

std::vector<cv::Point> longestSkeletonPath(const cv::Mat& skeleton)
{
    const Skeleton graph = indexSkeleton(skeleton);
    if (graph.pixels.empty())
        return {};
    // Two sweeps find the two ends of the longest path in a tree, which a thinned,
    // hole-free mask is.
    const int oneEnd = farthest(walkFrom(graph, 0));
    const Distances fromEnd = walkFrom(graph, oneEnd);
    std::vector<cv::Point> path;
    for (int at = farthest(fromEnd); at >= 0; at = fromEnd.previous[static_cast<std::size_t>(at)])
        path.push_back(graph.pixels[static_cast<std::size_t>(at)]);
    if (startsLater(path.front(), path.back()))
        std::reverse(path.begin(), path.end());
    return path;
}

cv::Mat skeletonOf(const cv::Mat& mask)
{
    // The thinning reads any nonzero 8-bit pixel as inside.
    if (mask.type() == CV_8UC1)
        return thinZhangSuen(mask);
    cv::Mat binary;
    cv::compare(mask, 0, binary, cv::CMP_GT);
    return thinZhangSuen(binary);
}

std::vector<cv::Point> traceMedialAxis(const cv::Mat& mask, const cv::Mat_<float>& distances, const cv::Mat& skeleton)
{
    std::vector<SisterJunction> unused;
    return traceMedialAxis(mask, distances, skeleton, unused);
}

std::vector<cv::Point> traceMedialAxis(const cv::Mat& mask, const cv::Mat_<float>& distances, const cv::Mat& skeleton,
                                       std::vector<SisterJunction>& sisterJunctions)
{
    MergedSisters merged = mergeSistersAt(distances, skeleton);
    const std::vector<cv::Point> path = longestSkeletonPath(merged.skeleton);
    sisterJunctions = std::move(merged.junctions);
    if (path.size() >= kMinTracedPoints)
        return path;
    sisterJunctions.clear();
    const std::vector<cv::Point> principal = principalAxis(mask);
    return principal.size() > path.size() ? principal : path;
}

double walkToOutline(const cv::Mat& mask, cv::Point end, cv::Point inward)
{
    const cv::Point2d away(end.x - inward.x, end.y - inward.y);
    const double norm = cv::norm(away);
    if (norm == 0.0)
        return 0.0;
    const cv::Point2d step = away * (kOutlineStep / norm);
    double reached = 0.0;
    for (cv::Point2d at(end.x, end.y);; reached += kOutlineStep) {
        at += step;
        const cv::Point pixel(cvRound(at.x), cvRound(at.y));
        if (pixel.x < 0 || pixel.y < 0 || pixel.x >= mask.cols || pixel.y >= mask.rows)
            break;
        if (mask.at<uchar>(pixel) == 0)
            break;
    }
    return reached;
}

} // namespace chromosome_analyze
