#include "measurement/ChromosomeAnalysis.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include <bendline/Interpolation.hpp>
#include <centromere/Centromere.hpp>
#include <messaging/MessageQueue.hpp>
#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"
#include "Median.hpp"
#include "components/ComponentShape.hpp"
#include "measurement/CentrelineResampling.hpp"
#include "measurement/CentromereSearch.hpp"
#include "measurement/Geometry.hpp"
#include "measurement/SearchSettings.hpp"
#include "measurement/SisterTip.hpp"
#include "measurement/StraightenedSearch.hpp"
#include "measurement/WidthMask.hpp"
#include "skeleton/AxisTracing.hpp"

namespace chromosome_analyze {

namespace {

// How many traced points back from an end set the direction in which the axis is carried on
// to the tip: enough to smooth the pixel staircase, few enough to follow a bend.
constexpr std::size_t kEndDirectionReach = 5;
// How far from each tip, in half-widths, the search leaves the axis out: the rounded end
// narrows like a constriction there, while the short arm of a chromosome with its
// centromere near one end is still longer than that.
constexpr double kEndCapPerHalfWidth = 0.5;
constexpr double kPixelCentreToEdge = 0.5;
// The centromere search needs at least this many axis points.
constexpr std::size_t kFewestSearchPoints = 3;

struct LocalFrame {
    cv::Point origin;
    cv::Mat grey;
    cv::Mat mask;
};

LocalFrame localFrame(const cv::Mat& grey, const ComponentFrame& frame)
{
    const cv::Rect region(frame.origin(), frame.mask().size());
    return {region.tl(), cropWithBorder(grey, region, cv::BORDER_REPLICATE), frame.mask()};
}

std::vector<cv::Point> shifted(const std::vector<cv::Point>& points, cv::Point offset)
{
    std::vector<cv::Point> moved;
    moved.reserve(points.size());
    for (const cv::Point& p : points)
        moved.push_back(p + offset);
    return moved;
}

// The smoothed curve may overshoot past the image's edge into the frame's padding: only its
// points inside the image are searched and reported.
std::vector<cv::Point> insideImage(const std::vector<cv::Point>& points, cv::Point origin, cv::Size image)
{
    const cv::Rect bounds(-origin, image);
    std::vector<cv::Point> inside;
    inside.reserve(points.size());
    std::copy_if(points.begin(), points.end(), std::back_inserter(inside),
                 [&](const cv::Point& p) { return bounds.contains(p); });
    return inside;
}

// Rounding the resampled curve can put consecutive points on one pixel. Each pixel is sampled
// once, and no run of three is left, whose middle point has coinciding neighbours and so no
// direction for the sampler.
std::vector<cv::Point> withoutRepeats(const std::vector<cv::Point>& points)
{
    std::vector<cv::Point> unique;
    unique.reserve(points.size());
    for (const cv::Point& p : points)
        if (unique.empty() || unique.back() != p)
            unique.push_back(p);
    return unique;
}

// The share of its own contrast at which a bright chromosome's width is measured: the derived
// mask's outline lies low on the blurred flank, where a neighbour's halo or a bright band
// widens it and fills the constriction in.
constexpr double kWidthContrastShare = 0.3;

void narrowToOwnContrast(const LocalFrame& frame, ResampledChromosome& straight)
{
    const std::optional<double> level = contrastLevel(frame.grey, frame.mask, kWidthContrastShare);
    if (level && !straight.grey.empty())
        straight.mask = narrowedToLevel(straight.mask, straight.grey, *level);
}

void appendMessages(const MessageQueue& queue, ChromosomeResult& result)
{
    result.errors.insert(result.errors.end(), queue.getErrors().begin(), queue.getErrors().end());
    result.warnings.insert(result.warnings.end(), queue.getWarnings().begin(), queue.getWarnings().end());
    result.infos.insert(result.infos.end(), queue.getInfos().begin(), queue.getInfos().end());
}

std::vector<cv::Point> outlineOf(const cv::Mat& mask, cv::Point origin)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty())
        return {};
    const auto largest = std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    return shifted(*largest, origin);
}

struct Tip {
    cv::Point2d point;
    double reach;
};

Tip tipBeyond(const cv::Mat& mask, cv::Point end, cv::Point inward)
{
    const double reach = walkToOutline(mask, end, inward);
    const cv::Point2d away(end.x - inward.x, end.y - inward.y);
    const double norm = cv::norm(away);
    const cv::Point2d direction = norm > 0.0 ? away * (1.0 / norm) : cv::Point2d(0.0, 0.0);
    return {cv::Point2d(end) + direction * reach, reach};
}

struct AxisExtent {
    Tip start;
    Tip end;
    double length = 0.0; ///< tip to tip along the traced axis
};

// The traced axis carried on to the outline at both ends, so that lengths measure the whole
// chromosome and not only the part the skeleton reaches.
AxisExtent extentOf(const std::vector<cv::Point>& traced, const cv::Mat& mask)
{
    const std::size_t reach = std::min(kEndDirectionReach, traced.size() - 1);
    AxisExtent extent{tipBeyond(mask, traced.front(), traced[reach]),
                      tipBeyond(mask, traced.back(), traced[traced.size() - 1 - reach])};
    extent.length = extent.start.reach + polylineLength(traced) + extent.end.reach;
    return extent;
}

// Distance from the axis to the outline, the median along the traced axis: constrictions and
// tips are short stretches and do not move it. The outline lies half a pixel before the first
// background pixel, to which the transform measures.
double halfWidthAlong(const std::vector<cv::Point>& traced, const cv::Mat_<float>& distances)
{
    std::vector<float> along;
    along.reserve(traced.size());
    std::vector<float> inside;
    inside.reserve(traced.size());
    for (const cv::Point& p : traced) {
        along.push_back(distances(p));
        if (distances(p) > 0.0F)
            inside.push_back(distances(p));
    }
    // An axis that runs mostly between sister chromatids lying apart (outside the mask) is read
    // where it lies inside, or its half-width would be 0.
    const std::vector<float>& read = 2 * inside.size() > along.size() || inside.empty() ? along : inside;
    return std::max(0.0, upperMedian(read) - kPixelCentreToEdge);
}

// The largest distance from the traced axis to the outline, measured as halfWidthAlong is.
double widestHalfWidthAlong(const std::vector<cv::Point>& traced, const cv::Mat_<float>& distances)
{
    float widest = 0.0F;
    for (const cv::Point& p : traced)
        widest = std::max(widest, distances(p));
    return std::max(0.0, widest - kPixelCentreToEdge);
}

void measureArms(const std::vector<cv::Point>& traced, const AxisExtent& extent, const LocalFrame& frame,
                 cv::Size image, double halfWidth, const std::vector<SisterJunction>& junctions,
                 ChromosomeResult& result)
{
    result.axisLength = extent.length;
    // Too short to straighten: the library's first candidate stands, with no dip measured.
    result.centromere = result.first.point;
    result.centromereCue = "combined profile";
    result.confidence = 0.0;
    result.sections.centromereEntry = result.sections.firstEntry;
    double atFirst = arcLengthAt(traced, result.first.point - frame.origin, extent.start.reach);
    result.terminal = sistersMeetAtTip(traced, junctions);
    if (!result.terminal)
        result.terminal = terminalCentromere(atFirst, result.axisLength, halfWidth);
    if (result.terminal)
        atFirst = result.terminal->atStart ? 0.0 : result.axisLength;
    const bool shortArmAtStart = atFirst <= result.axisLength - atFirst;
    result.shortArm = std::min(atFirst, result.axisLength - atFirst);
    result.longArm = result.axisLength - result.shortArm;
    result.centromericIndex = result.axisLength > 0.0 ? result.shortArm / result.axisLength : 0.0;
    const cv::Point2d tip = shortArmAtStart ? extent.start.point : extent.end.point;
    // A tip on the outline of a chromosome cut by the image's edge lies on that edge, half a
    // pixel outside: it is reported at the border pixel.
    const cv::Point rounded = cv::Point(cvRound(tip.x), cvRound(tip.y)) + frame.origin;
    result.shortArmEnd =
        cv::Point(std::clamp(rounded.x, 0, image.width - 1), std::clamp(rounded.y, 0, image.height - 1));
    if (result.terminal) {
        result.centromere = result.shortArmEnd;
        result.centromereCue = result.terminal->evidence;
        result.sections.centromereEntry = -1;
    }
}

// Each library call hands its messages over in `queue`, which it fills anew: one queue serves
// every call of a chromosome's analysis.
int smoothAxis(const std::vector<cv::Point>& traced, std::vector<cv::Point>& smoothed, MessageQueue& queue,
               ChromosomeResult& result)
{
    Interpolation interpolation(traced);
    const int status = interpolation.getPoints(smoothed);
    result.curveResult = status;
    interpolation.getMsgQueue(queue);
    appendMessages(queue, result);
    return status;
}

int locateCentromere(const LocalFrame& frame, const std::vector<cv::Point>& axis, const SearchSettings& settings,
                     MessageQueue& queue, ChromosomeResult& result)
{
    Centromere centromere(frame.grey, frame.mask, axis, settings.windowPercent, settings.gaussSigma, settings.gaussMean,
                          settings.maxOffset);
    CentromereSearch search = searchCentromere(centromere);
    result.centromereStatus = search.status;
    centromere.getMsgQueue(queue);
    appendMessages(queue, result);
    if (search.status < 0)
        return search.status;
    result.first = {search.first.point + frame.origin, search.first.confidence};
    result.second = {search.second.point + frame.origin, search.second.confidence};
    result.ranking = search.ranking;
    result.sections = std::move(search.sections);
    return search.status;
}

} // namespace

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

namespace {

std::vector<cv::Point> withoutEndCaps(const std::vector<cv::Point>& axis, const std::vector<cv::Point>& traced,
                                      const AxisExtent& extent, double cap)
{
    std::vector<cv::Point> kept;
    kept.reserve(axis.size());
    for (const cv::Point& p : axis) {
        const double position = arcLengthAt(traced, p, extent.start.reach);
        if (position >= cap && extent.length - position >= cap)
            kept.push_back(p);
    }
    return kept.size() >= kFewestSearchPoints ? kept : axis;
}

} // namespace

ChromosomeResult analyseChromosome(const cv::Mat& grey, const ComponentFrame& component,
                                   const AnalysisSettings& settings)
{
    ChromosomeResult result;
    result.id = component.component().id;
    result.bbox = component.component().bbox;
    const LocalFrame frame = localFrame(grey, component);
    result.outline = outlineOf(frame.mask, frame.origin);

    std::vector<SisterJunction> junctions;
    const std::vector<cv::Point> traced =
        traceMedialAxis(frame.mask, component.distances(), component.skeleton(), junctions);
    stopPoint();
    std::vector<cv::Point> smoothed;
    MessageQueue queue;
    result.status = smoothAxis(traced, smoothed, queue, result);
    if (result.status < 0)
        return result;
    const AxisExtent extent = extentOf(traced, frame.mask);
    const double halfWidth = halfWidthAlong(traced, component.distances());
    result.halfWidth = halfWidth;
    result.settings = searchSettingsFor(settings, halfWidth, widestHalfWidthAlong(traced, component.distances()));
    const std::vector<cv::Point> inside = withoutRepeats(insideImage(smoothed, frame.origin, grey.size()));
    ResampledChromosome straight = resampleAlong(
        frame.grey, frame.mask, centrelineThrough(inside, frame.mask, {extent.start.point, extent.end.point}),
        result.settings.maxOffset);
    const bool brightOnDark = isBrightOnDark(frame.grey, frame.mask);
    if (brightOnDark)
        narrowToOwnContrast(frame, straight);
    if (straight.centreline.size() >= kFewestSearchPoints) {
        result.status = searchStraightened(straight, frame.origin, halfWidth, brightOnDark, result.settings,
                                           sistersMeetAtTip(traced, junctions), queue, result);
        appendMessages(queue, result);
        return result;
    }
    const std::vector<cv::Point> axis = withoutEndCaps(inside, traced, extent, kEndCapPerHalfWidth * halfWidth);
    result.axis = shifted(axis, frame.origin);

    stopPoint();
    result.status = locateCentromere(frame, axis, result.settings, queue, result);
    if (result.status < 0)
        return result;
    stopPoint();
    measureArms(traced, extent, frame, grey.size(), halfWidth, junctions, result);
    return result;
}

} // namespace chromosome_analyze
