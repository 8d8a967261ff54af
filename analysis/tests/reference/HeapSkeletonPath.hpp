/*
 * Walks the skeleton twice: from the first pixel to the farthest one, and from there to the
 * farthest again, whose chain of previous pixels is the path. Pixels go by their number in
 * findNonZero's row-by-row order, which also settles ties. Only the piece connected to the first
 * pixel is covered.
 */
#pragma once

// The longest skeleton path by a textbook Dijkstra on an ordered set, the reference that
// longestSkeletonPath is held to pixel for pixel: same lengths, same ties (the lower index
// first), same strict improvements.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

namespace reference {

// Both lists run parallel to the pixels. An unreached pixel keeps infinity and -1; the start has
// length 0 and -1, which ends the way back.
struct Walk {
    std::vector<double> length;
    std::vector<int> previous;
};

inline Walk heapWalk(const std::vector<cv::Point>& pixels, const cv::Mat_<int>& index, int start)
{
    static const std::array<cv::Point, 8> kSteps{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    Walk walk{std::vector<double>(pixels.size(), std::numeric_limits<double>::infinity()),
              std::vector<int>(pixels.size(), -1)};
    // Ordered by length, then by pixel number, so the first entry is the nearest pixel and the
    // lower number among equals.
    std::set<std::pair<double, int>> open{{0.0, start}};
    walk.length[static_cast<std::size_t>(start)] = 0.0;
    while (!open.empty()) {
        const auto [length, current] = *open.begin();
        open.erase(open.begin());
        for (const cv::Point step : kSteps) {
            const cv::Point next = pixels[static_cast<std::size_t>(current)] + step;
            // The bounds come first, as `index` may only be read inside the picture.
            if (!cv::Rect(0, 0, index.cols, index.rows).contains(next) || index(next) < 0)
                continue;
            const auto neighbour = static_cast<std::size_t>(index(next));
            const double candidate = length + (step.x != 0 && step.y != 0 ? std::sqrt(2.0) : 1.0);
            if (candidate < walk.length[neighbour]) {
                // The old entry is found by its old length, so it must go before that length is
                // overwritten. On a first visit there is none to erase.
                open.erase({walk.length[neighbour], static_cast<int>(neighbour)});
                walk.length[neighbour] = candidate;
                walk.previous[neighbour] = current;
                open.insert({candidate, static_cast<int>(neighbour)});
            }
        }
    }
    return walk;
}

// The strict comparison keeps the lowest number among equally far pixels.
inline int farthestOf(const Walk& walk)
{
    int best = 0;
    for (std::size_t i = 0; i < walk.length.size(); ++i)
        if (std::isfinite(walk.length[i]) && walk.length[i] > walk.length[static_cast<std::size_t>(best)])
            best = static_cast<int>(i);
    return best;
}

inline std::vector<cv::Point> longestSkeletonPath(const cv::Mat& skeleton)
{
    std::vector<cv::Point> pixels;
    cv::findNonZero(skeleton, pixels);
    if (pixels.empty())
        return {};
    cv::Mat_<int> index(skeleton.size(), -1);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        index(pixels[i]) = static_cast<int>(i);
    const Walk fromEnd = heapWalk(pixels, index, farthestOf(heapWalk(pixels, index, 0)));
    std::vector<cv::Point> path;
    for (int at = farthestOf(fromEnd); at >= 0; at = fromEnd.previous[static_cast<std::size_t>(at)])
        path.push_back(pixels[static_cast<std::size_t>(at)]);
    const cv::Point first = path.front();
    const cv::Point last = path.back();
    // Makes the path start at its upper end, or at the left one when both are in the same row.
    if (first.y > last.y || (first.y == last.y && first.x > last.x))
        std::reverse(path.begin(), path.end());
    return path;
}

} // namespace reference
