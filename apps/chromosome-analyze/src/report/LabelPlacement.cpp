#include "report/LabelPlacement.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

namespace chromosome_analyze {

namespace {

constexpr int kGap = 2;      // between a label and its object
constexpr int kReach = 60;   // how far from its object a label may go, in pixels
constexpr int kGridStep = 3; // spacing of the places tried

// Gap between two boxes along one axis, 0 when their extents overlap.
int gapBetween(int aStart, int aEnd, int bStart, int bEnd) { return std::max({0, bStart - aEnd, aStart - bEnd}); }

int distanceBetween(cv::Rect a, cv::Rect b)
{
    return std::max(gapBetween(a.x, a.br().x, b.x, b.br().x), gapBetween(a.y, a.br().y, b.y, b.br().y));
}

// Positions along one axis for a box of `length` next to the extent [start, end): touching it
// before and after, then farther out, and the positions alongside it, the flush ones included.
std::vector<int> positionsAlong(int start, int end, int length)
{
    std::vector<int> positions{start, end - length};
    for (int out = kGap; out <= kReach; out += kGridStep) {
        positions.push_back(start - out - length);
        positions.push_back(end + out);
    }
    for (int at = start - length + kGridStep; at < end; at += kGridStep)
        positions.push_back(at);
    return positions;
}

// Places around `object` for a label of `size`, clear of the object, nearest first; among
// equally near ones, above before below before beside, then the one nearer its left edge.
std::vector<cv::Rect> placesAround(cv::Rect object, cv::Size size)
{
    std::vector<std::pair<std::array<int, 3>, cv::Rect>> ranked;
    for (int y : positionsAlong(object.y, object.br().y, size.height))
        for (int x : positionsAlong(object.x, object.br().x, size.width)) {
            const cv::Rect place(cv::Point(x, y), size);
            const int distance = distanceBetween(place, object);
            if (distance < kGap)
                continue;
            const int side = place.br().y <= object.y ? 0 : (place.y >= object.br().y ? 1 : 2);
            ranked.push_back({{distance, side, std::abs(x - object.x)}, place});
        }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<cv::Rect> places;
    for (const auto& entry : ranked)
        places.push_back(entry.second);
    return places;
}

int coveredArea(cv::Rect place, const std::vector<cv::Rect>& taken)
{
    int covered = 0;
    for (const cv::Rect& other : taken)
        covered += (place & other).area();
    return covered;
}

// Where no place within reach fits the canvas, the label is pushed back inside.
cv::Rect insideCanvas(cv::Rect place, cv::Size canvas)
{
    place.x = std::max(0, std::min(place.x, canvas.width - place.width));
    place.y = std::max(0, std::min(place.y, canvas.height - place.height));
    return place;
}

} // namespace

std::vector<cv::Rect> placeLabels(const std::vector<LabelRequest>& requests, cv::Size canvas,
                                  const std::vector<cv::Rect>& keepClear)
{
    std::vector<cv::Rect> taken = keepClear;
    std::vector<cv::Rect> placed;
    const cv::Rect frame(cv::Point(0, 0), canvas);
    for (const LabelRequest& request : requests) {
        const std::vector<cv::Rect> places = placesAround(request.object, request.size);
        cv::Rect best = insideCanvas(places.front(), canvas);
        int leastCovered = std::numeric_limits<int>::max();
        for (const cv::Rect& place : places) {
            if ((place & frame) != place)
                continue;
            const int covered = coveredArea(place, taken);
            if (covered < leastCovered) {
                leastCovered = covered;
                best = place;
            }
            if (covered == 0)
                break;
        }
        placed.push_back(best);
        taken.push_back(best);
    }
    return placed;
}

} // namespace chromosome_analyze
