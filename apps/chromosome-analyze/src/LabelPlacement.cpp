/*
 * Places labels greedily, one request at a time. For each object it generates candidate boxes in
 * rings, clamps them to the canvas and scores them by the area they cover of boxes already taken.
 * A chosen box joins the taken ones, so earlier requests get the better places and are never moved
 * for later ones.
 */
#include "LabelPlacement.hpp"

#include <limits>

namespace chromosome_analyze {

namespace {

constexpr int kGap = 2;       // between a label and its object
constexpr int kRings = 4;     // how many times the places move farther out
constexpr int kRingStep = 12; // pixels farther out per ring

// Places around `object` for a label of `size`, nearest first.
std::vector<cv::Rect> placesAround(cv::Rect object, cv::Size size)
{
    std::vector<cv::Rect> places;
    for (int ring = 0; ring < kRings; ++ring) {
        // The four rings lie 2, 14, 26 and 38 pixels out. For an object at (100, 50) of 40x20 and
        // a 30x10 label, ring 0 gives above 38, below 72, left 68, right 142 and middleY 55.
        const int out = kGap + ring * kRingStep;
        const int above = object.y - out - size.height;
        const int below = object.br().y + out;
        const int left = object.x - out - size.width;
        const int right = object.br().x + out;
        const int middleY = object.y + (object.height - size.height) / 2;
        for (const cv::Point& at :
             {cv::Point(object.x, above), cv::Point(object.x, below), cv::Point(right, middleY),
              cv::Point(left, middleY), cv::Point(object.br().x - size.width, above),
              cv::Point(object.br().x - size.width, below), cv::Point(right, above), cv::Point(left, below)})
            places.emplace_back(at, size);
    }
    return places;
}

// Area lying under several taken boxes counts once for each of them.
int coveredArea(cv::Rect place, const std::vector<cv::Rect>& taken)
{
    int covered = 0;
    for (const cv::Rect& other : taken)
        covered += (place & other).area();
    return covered;
}

// A place partly off the canvas is kept as a last resort, pushed back inside.
cv::Rect insideCanvas(cv::Rect place, cv::Size canvas)
{
    // The outer max wins for a label wider than the canvas, which then starts at 0 and sticks out
    // on the right.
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
        cv::Rect best;
        int leastCovered = std::numeric_limits<int>::max();
        for (const cv::Rect& candidate : placesAround(request.object, request.size)) {
            const cv::Rect place = insideCanvas(candidate, canvas);
            const bool offCanvas = (place & frame) != place;
            const int covered = coveredArea(place, taken) + (offCanvas ? canvas.area() : 0);
            // Strictly less, so among equal scores the earlier, nearer candidate stays.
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
