/*
 * Sorts boxes into rows and then by column, and renumbers components to match. Boxes are first
 * ordered by vertical centre, so that one sweep can cut them into rows; a second sort then orders
 * by row and horizontal centre. Both sorts are stable, so boxes with equal keys keep their earlier
 * order.
 */
#include "components/ReadingOrder.hpp"

#include <algorithm>
#include <numeric>

namespace chromosome_analyze {

namespace {

// Centres doubled, so that they stay whole numbers.
int doubledCentreX(cv::Rect box) { return 2 * box.x + box.width; }
int doubledCentreY(cv::Rect box) { return 2 * box.y + box.height; }

int medianHeight(const std::vector<cv::Rect>& boxes)
{
    std::vector<int> heights;
    for (const cv::Rect& box : boxes)
        heights.push_back(box.height);
    const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    // For an even count this is the upper of the two middle heights: 10 and 20 give 20. An empty
    // list has no such element, so the caller returns before asking.
    return *middle;
}

} // namespace

std::vector<std::size_t> readingOrder(const std::vector<cv::Rect>& boxes)
{
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    if (boxes.empty())
        return order;
    std::stable_sort(order.begin(), order.end(), [&boxes](std::size_t a, std::size_t b) {
        return doubledCentreY(boxes[a]) < doubledCentreY(boxes[b]);
    });
    // Half a typical height, in doubled units, is one typical height.
    const int rowReach = medianHeight(boxes);
    std::vector<int> row(boxes.size(), 0);
    int rowNumber = 0;
    int rowStart = doubledCentreY(boxes[order.front()]);
    for (const std::size_t index : order) {
        const int centre = doubledCentreY(boxes[index]);
        // With a median height of 20, centres 9 pixels apart differ by 18 and share a row; 10
        // pixels apart differ by 20 and start a new one.
        if (centre - rowStart >= rowReach) {
            ++rowNumber;
            rowStart = centre;
        }
        row[index] = rowNumber;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (row[a] != row[b])
            return row[a] < row[b];
        return doubledCentreX(boxes[a]) < doubledCentreX(boxes[b]);
    });
    return order;
}

std::vector<Component> inReadingOrder(std::vector<Component> components)
{
    std::vector<cv::Rect> boxes;
    for (const Component& component : components)
        boxes.push_back(component.bbox);
    std::vector<Component> ordered;
    for (const std::size_t index : readingOrder(boxes)) {
        ordered.push_back(std::move(components[index]));
        ordered.back().id = static_cast<int>(ordered.size());
    }
    return ordered;
}

} // namespace chromosome_analyze
