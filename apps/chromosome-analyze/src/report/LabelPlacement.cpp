#include "report/LabelPlacement.hpp"

#include <algorithm>
#include <limits>

namespace chromosome_analyze {

namespace {

constexpr int kGap = 2;      // between a label and its object
constexpr int kReach = 120;  // how far from its object a label may go, in pixels (a leader line joins them)
constexpr int kGridStep = 3; // spacing of the places tried

// The boxes of `taken` a label placed within reach of `object` could touch.
std::vector<cv::Rect> boxesNear(cv::Rect object, cv::Size size, const std::vector<cv::Rect>& taken)
{
    const int margin = kReach + std::max(size.width, size.height);
    const cv::Rect around(object.x - margin, object.y - margin, object.width + 2 * margin,
                          object.height + 2 * margin);
    std::vector<cv::Rect> near;
    for (const cv::Rect& box : taken)
        if (!(box & around).empty())
            near.push_back(box);
    return near;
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

// The best place found so far: the first free one ends the search.
class PlaceSearch {
public:
    PlaceSearch(cv::Size canvas, std::vector<cv::Rect> near, cv::Rect fallback)
        : frame(cv::Point(0, 0), canvas), near(std::move(near)), best(insideCanvas(fallback, canvas))
    {
    }

    /// Tries `place`; true once a free place is found.
    bool tryPlace(cv::Rect place)
    {
        if ((place & frame) != place)
            return false;
        const int covered = coveredArea(place, near);
        if (covered < leastCovered) {
            leastCovered = covered;
            best = place;
        }
        return covered == 0;
    }

    cv::Rect result() const { return best; }

private:
    cv::Rect frame;
    std::vector<cv::Rect> near;
    cv::Rect best;
    int leastCovered = std::numeric_limits<int>::max();
};

// Tries the places of a row at height `y`, left edges from `low` to `high`, nearest to `start` first.
bool tryRow(PlaceSearch& search, int y, int low, int high, int start, cv::Size size)
{
    for (int offset = 0; start - offset >= low || start + offset <= high; offset += kGridStep) {
        if (start + offset <= high && search.tryPlace({cv::Point(start + offset, y), size}))
            return true;
        if (offset > 0 && start - offset >= low && search.tryPlace({cv::Point(start - offset, y), size}))
            return true;
    }
    return false;
}

// Tries the places at `distance` from `object`: the row above, the row below, then both sides.
bool tryRing(PlaceSearch& search, cv::Rect object, cv::Size size, int distance)
{
    const int left = object.x - distance - size.width;
    const int right = object.br().x + distance;
    if (tryRow(search, object.y - distance - size.height, left, right, object.x, size) ||
        tryRow(search, object.br().y + distance, left, right, object.x, size))
        return true;
    // Beside: the tops strictly between the two rows, from the object's top down, then up.
    const int highest = object.y - distance - size.height + 1;
    const int lowest = object.br().y + distance - 1;
    for (int offset = 0; object.y - offset >= highest || object.y + offset <= lowest; offset += kGridStep) {
        const int tops[] = {object.y + offset, object.y - offset};
        for (int k = 0; k < (offset == 0 ? 1 : 2); ++k) {
            const int top = tops[k];
            if (top < highest || top > lowest)
                continue;
            if (search.tryPlace({cv::Point(right, top), size}) || search.tryPlace({cv::Point(left, top), size}))
                return true;
        }
    }
    return false;
}

cv::Rect placeOne(const LabelRequest& request, cv::Size canvas, const std::vector<cv::Rect>& taken)
{
    const cv::Rect object = request.object;
    const cv::Size size = request.size;
    PlaceSearch search(canvas, boxesNear(object, size, taken),
                       {cv::Point(object.x, object.y - kGap - size.height), size});
    for (int distance = kGap; distance <= kReach; distance += kGridStep)
        if (tryRing(search, object, size, distance))
            break;
    return search.result();
}

} // namespace

std::vector<cv::Rect> placeLabels(const std::vector<LabelRequest>& requests, cv::Size canvas,
                                  const std::vector<cv::Rect>& keepClear)
{
    std::vector<cv::Rect> taken = keepClear;
    std::vector<cv::Rect> placed;
    for (const LabelRequest& request : requests) {
        placed.push_back(placeOne(request, canvas, taken));
        taken.push_back(placed.back());
    }
    return placed;
}

} // namespace chromosome_analyze
