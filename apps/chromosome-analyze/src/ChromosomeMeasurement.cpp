/*
 * Measures one chromosome: traces its medial axis, smooths it, searches it for two centromere
 * candidates and derives arm lengths and the centromeric index. The work happens in a padded crop
 * whose grey and mask share pixel coordinates, and points are moved back to image coordinates as
 * they enter the result. Each stage fills in the same ChromosomeResult, and a negative status from
 * smoothing or from the search ends the run with whatever was gathered so far. The arms are
 * measured last because they need the first candidate, and they use the traced axis rather than
 * the smoothed one.
 */
#include "ChromosomeMeasurement.hpp"

#include <algorithm>
#include <limits>

#include <bendline/Interpolation.hpp>
#include <centromere/Centromere.hpp>
#include <messaging/MessageQueue.hpp>
#include <opencv2/imgproc.hpp>

#include "AxisTracing.hpp"
#include "CrossSections.hpp"
#include "Geometry.hpp"

namespace chromosome_analyze {

namespace {

// One background pixel around the chromosome is all the sampler and the thinning need;
// the second keeps rounding at the outline inside the crop.
constexpr int kCropPadding = 2;
// How many traced points back from an end set the direction in which the axis is carried on
// to the tip: enough to smooth the pixel staircase, few enough to follow a bend.
constexpr std::size_t kEndDirectionReach = 5;

// Grey and mask have the same size, so one point indexes both. Adding origin to a point in the
// crop gives its image position.
struct LocalFrame {
    cv::Point origin;
    cv::Mat grey;
    cv::Mat mask;
};

LocalFrame frameFor(const cv::Mat& grey, const Component& component)
{
    // A box at (10, 20) of 30 by 40 pixels gives a region at (8, 18) of 34 by 44. Near the image
    // edge the corner may turn negative, which is why the crop goes through cropWithBorder.
    const cv::Rect region(component.bbox.x - kCropPadding, component.bbox.y - kCropPadding,
                          component.bbox.width + 2 * kCropPadding, component.bbox.height + 2 * kCropPadding);
    cv::Mat mask;
    // The mask is padded with zero so that the chromosome never touches the crop's edge, while the
    // grey crop repeats edge pixels outside the image and so adds no false dark or bright rim.
    cv::copyMakeBorder(component.mask, mask, kCropPadding, kCropPadding, kCropPadding, kCropPadding,
                       cv::BORDER_CONSTANT, cv::Scalar(0));
    return {region.tl(), cropWithBorder(grey, region, cv::BORDER_REPLICATE), mask};
}

std::vector<cv::Point> shifted(const std::vector<cv::Point>& points, cv::Point offset)
{
    std::vector<cv::Point> moved;
    moved.reserve(points.size());
    for (const cv::Point& p : points)
        moved.push_back(p + offset);
    return moved;
}

// Rounding the resampled curve can put consecutive points on one pixel. Each pixel is sampled
// once, and no run of three is left, whose middle point has coinciding neighbours and so no
// direction for the sampler.
std::vector<cv::Point> withoutRepeats(const std::vector<cv::Point>& points)
{
    std::vector<cv::Point> unique;
    for (const cv::Point& p : points)
        if (unique.empty() || unique.back() != p)
            unique.push_back(p);
    return unique;
}

// Appends instead of assigning, because smoothing and the centromere search both report into the
// same result; the smoothing messages come first.
void appendMessages(const MessageQueue& queue, ChromosomeResult& result)
{
    result.errors.insert(result.errors.end(), queue.getErrors().begin(), queue.getErrors().end());
    result.warnings.insert(result.warnings.end(), queue.getWarnings().begin(), queue.getWarnings().end());
    result.infos.insert(result.infos.end(), queue.getInfos().begin(), queue.getInfos().end());
}

std::vector<cv::Point> outlineOf(const cv::Mat& mask, cv::Point origin)
{
    std::vector<std::vector<cv::Point>> contours;
    // CHAIN_APPROX_SIMPLE keeps only the end points of straight runs, so the outline is meant to
    // be joined up by lines, not read as a list of all border pixels.
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty())
        return {};
    // Only the contour with the largest enclosed area is kept, should the mask hold more than one
    // piece.
    const auto largest = std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    return shifted(*largest, origin);
}

struct Tip {
    cv::Point2d point;
    double reach;
};

// Carries the axis on from its end, away from the point inward, by the distance to the outline.
// With end (10, 4), inward (7, 0) and a reach of 5, the direction is (0.6, 0.8) and the tip is
// (13, 8). When both points coincide the direction is zero and the tip stays at the end.
Tip tipBeyond(const cv::Mat& mask, cv::Point end, cv::Point inward)
{
    const double reach = distanceToOutline(mask, end, inward);
    const cv::Point2d away(end.x - inward.x, end.y - inward.y);
    const double norm = cv::norm(away);
    const cv::Point2d direction = norm > 0.0 ? away * (1.0 / norm) : cv::Point2d(0.0, 0.0);
    return {cv::Point2d(end) + direction * reach, reach};
}

// Arm lengths along the traced axis carried on to the outline at both ends, so that the
// index measures the whole chromosome and not only the part the skeleton reaches.
void measureArms(const std::vector<cv::Point>& traced, const LocalFrame& frame, ChromosomeResult& result)
{
    // A trace shorter than the usual reach uses all of itself: three points give a reach of 2. The
    // trace must not be empty, since size() - 1 is unsigned and would wrap around.
    const std::size_t reach = std::min(kEndDirectionReach, traced.size() - 1);
    const Tip start = tipBeyond(frame.mask, traced.front(), traced[reach]);
    const Tip end = tipBeyond(frame.mask, traced.back(), traced[traced.size() - 1 - reach]);
    result.axisLength = start.reach + polylineLength(traced) + end.reach;
    // The candidate is stored in image coordinates, the trace in crop coordinates, so the origin
    // is taken off first. Passing start.reach makes the position count from the tip.
    const double atFirst = arcLengthAt(traced, result.first.point - frame.origin, start.reach);
    const bool shortArmAtStart = atFirst <= result.axisLength - atFirst;
    // With reaches of 4 and 6 and a trace of 90, the axis is 100 long. A candidate at 62 gives a
    // short arm of 38 at the end side, a long arm of 62 and an index of 0.38.
    result.shortArm = std::min(atFirst, result.axisLength - atFirst);
    result.longArm = result.axisLength - result.shortArm;
    result.centromericIndex = result.axisLength > 0.0 ? result.shortArm / result.axisLength : 0.0;
    const cv::Point2d tip = shortArmAtStart ? start.point : end.point;
    result.shortArmEnd = cv::Point(cvRound(tip.x), cvRound(tip.y)) + frame.origin;
}

int smoothAxis(const std::vector<cv::Point>& traced, std::vector<cv::Point>& smoothed, ChromosomeResult& result)
{
    Interpolation interpolation(traced);
    const int status = interpolation.getPoints(smoothed);
    // Kept apart from the result's status, which the centromere search overwrites later.
    result.curveResult = status;
    MessageQueue queue;
    interpolation.getMsgQueue(queue);
    appendMessages(queue, result);
    return status;
}

int locateCentromere(const LocalFrame& frame, const std::vector<cv::Point>& axis, const AnalysisSettings& settings,
                     ChromosomeResult& result)
{
    Centromere centromere(frame.grey, frame.mask, axis, settings.windowPercent, settings.gaussSigma, settings.gaussMean,
                          settings.maxOffset);
    cv::Point first, second;
    double firstConfidence = 0.0, secondConfidence = 0.0, ranking = 0.0;
    const int status = centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking);
    result.centromereStatus = status;
    MessageQueue queue;
    centromere.getMsgQueue(queue);
    // Messages are copied before the status is looked at, so a failed search still explains itself
    // in the result.
    appendMessages(queue, result);
    if (status < 0)
        return status;
    result.first = {first + frame.origin, firstConfidence};
    result.second = {second + frame.origin, secondConfidence};
    result.ranking = ranking;
    if (settings.profiles)
        result.sections = searchCrossSections(centromere);
    return status;
}

} // namespace

// Snaps the point to the closest axis vertex, since a candidate found on the smoothed axis need
// not lie on the traced one. On a tie the earlier vertex wins.
double arcLengthAt(const std::vector<cv::Point>& axis, cv::Point point, double before)
{
    std::size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < axis.size(); ++i) {
        const double distance = cv::norm(axis[i] - point);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return lengthAlong(axis, nearest, before);
}

ChromosomeResult analyseChromosome(const cv::Mat& grey, const Component& component, const AnalysisSettings& settings)
{
    ChromosomeResult result;
    result.id = component.id;
    result.bbox = component.bbox;
    const LocalFrame frame = frameFor(grey, component);
    result.outline = outlineOf(frame.mask, frame.origin);

    const std::vector<cv::Point> traced = traceMedialAxis(frame.mask);
    std::vector<cv::Point> smoothed;
    result.status = smoothAxis(traced, smoothed, result);
    if (result.status < 0)
        return result;
    const std::vector<cv::Point> axis = withoutRepeats(smoothed);
    // Stored before the search, so a chromosome whose centromere is not found still has an axis to
    // draw.
    result.axis = shifted(axis, frame.origin);

    result.status = locateCentromere(frame, axis, settings, result);
    if (result.status < 0)
        return result;
    measureArms(traced, frame, result);
    return result;
}

} // namespace chromosome_analyze
