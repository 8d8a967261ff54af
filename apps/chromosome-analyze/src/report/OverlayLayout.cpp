/*
 * Works out where the overlay's rings, labels and leader lines go, without drawing them. Label
 * sizes come first, because their total area helps decide the scale of the frame; the frame then
 * maps chromosomes and rings to canvas pixels, and the labels are placed around them. Leaders come
 * last, since they need the final label boxes. Labels, requests and placed boxes share the index
 * of their chromosome.
 */
#include "report/OverlayLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <opencv2/imgproc.hpp>

#include "report/LabelPlacement.hpp"
#include "report/OverlayText.hpp"

namespace chromosome_analyze {

namespace {

// The ring passes this far outside the chromosome's half-width, clear of the outline.
constexpr int kRingClearance = 2;
constexpr int kMinRingRadius = 3;

std::string valueOf(const ChromosomeResult& chromosome)
{
    if (!chromosome.analysed())
        return kindName(chromosome.kind);
    if (!chromosome.located())
        return "status " + std::to_string(chromosome.status);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", chromosome.centromericIndex);
    return text;
}

// A half-width of 4.3 at scale 3 gives 12.9, rounded to 13, plus 2 = 15. The minimum takes effect
// when the scaled half-width rounds to 0.
int ringRadius(const ChromosomeResult& chromosome, int scale)
{
    const int radius = static_cast<int>(std::lround(chromosome.halfWidth * scale)) + kRingClearance;
    return std::max(kMinRingRadius, radius);
}

void addRings(const ChromosomeResult& chromosome, const OverlayFrame& frame, std::vector<CentromereRing>& rings)
{
    if (!chromosome.located())
        return;
    const int radius = ringRadius(chromosome, frame.scale);
    const cv::Point decided = frame.toCanvas(chromosome.centromere);
    // A candidate at the decision, or the second at the first, would hide under a ring already drawn.
    std::vector<cv::Point> candidates;
    for (const Candidate& candidate : {chromosome.first, chromosome.second}) {
        const cv::Point centre = frame.toCanvas(candidate.point);
        if (centre != decided && std::find(candidates.begin(), candidates.end(), centre) == candidates.end())
            candidates.push_back(centre);
    }
    for (const cv::Point& centre : candidates)
        rings.push_back({centre, radius, false});
    // The decided centromere goes last, so that drawing the rings in order leaves it on top of the
    // candidates.
    rings.push_back({decided, radius, true});
}

// The point of `points` nearest to `target`.
cv::Point nearestOf(const std::vector<cv::Point>& points, cv::Point2f target)
{
    // `points` must not be empty. Among equally near points the first one wins.
    cv::Point nearest = points.front();
    double best = std::numeric_limits<double>::max();
    for (const cv::Point& point : points) {
        const double distance = cv::norm(cv::Point2f(point) - target);
        if (distance < best) {
            best = distance;
            nearest = point;
        }
    }
    return nearest;
}

cv::Point clampInto(cv::Point point, cv::Rect box)
{
    // br() lies just outside the box, hence the - 1: a box at x 10 of width 20 allows 10 to 29.
    // The box must be at least one pixel in each direction, as std::clamp needs ordered bounds.
    return {std::clamp(point.x, box.x, box.br().x - 1), std::clamp(point.y, box.y, box.br().y - 1)};
}

// The leader joins the label to the point of its chromosome's outline nearest the label.
void attachLeader(OverlayLabel& label, const ChromosomeResult& chromosome, const OverlayFrame& frame)
{
    const cv::Point2f centre(label.box.x + label.box.width * 0.5F, label.box.y + label.box.height * 0.5F);
    // Without an outline, two opposite corners of the bounding box stand in, so nearestOf has
    // points to choose from.
    const std::vector<cv::Point> outline = frame.toCanvas(
        chromosome.outline.empty() ? std::vector<cv::Point>{chromosome.bbox.tl(), chromosome.bbox.br() - cv::Point(1, 1)}
                                   : chromosome.outline);
    label.leaderTo = nearestOf(outline, centre);
    label.leaderFrom = clampInto(label.leaderTo, label.box);
}

} // namespace

cv::Rect ringBox(const CentromereRing& ring)
{
    // The extra pixel is the centre itself: radius 3 covers 7 pixels, three on either side of it.
    return {ring.centre.x - ring.radius, ring.centre.y - ring.radius, 2 * ring.radius + 1, 2 * ring.radius + 1};
}

OverlayLayout layOutOverlay(const ImageResult& image)
{
    OverlayLayout layout;
    double labelArea = 0.0;
    for (const ChromosomeResult& chromosome : image.chromosomes) {
        OverlayLabel label{std::to_string(chromosome.id), valueOf(chromosome), {}, {}, {}};
        // Only the size counts at this stage; the position is filled in once the labels are
        // placed.
        label.box = cv::Rect(cv::Point(0, 0), overlayTextSize(label.id, label.value));
        labelArea += label.box.area();
        layout.labels.push_back(label);
    }
    layout.frame = overlayFrameFor({image.width, image.height}, labelArea);
    std::vector<LabelRequest> requests;
    for (std::size_t i = 0; i < image.chromosomes.size(); ++i) {
        addRings(image.chromosomes[i], layout.frame, layout.rings);
        requests.push_back({layout.labels[i].box.size(), layout.frame.toCanvas(image.chromosomes[i].bbox)});
    }
    // The rings of all chromosomes are gathered before any label is placed, so a label also avoids
    // the rings of its neighbours.
    std::vector<cv::Rect> rings;
    for (const CentromereRing& ring : layout.rings)
        rings.push_back(ringBox(ring));
    const std::vector<cv::Rect> boxes = placeLabels(requests, layout.frame.canvas, rings);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        layout.labels[i].box = boxes[i];
        attachLeader(layout.labels[i], image.chromosomes[i], layout.frame);
    }
    return layout;
}

} // namespace chromosome_analyze
