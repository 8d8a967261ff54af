#include "components/PinchSplitting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "components/NotchDepth.hpp"
#include "components/ProjectedRange.hpp"

namespace chromosome_analyze {

namespace {

// A notch as deep as this share of the width, within a width of it, is the gap between two
// rounded tips; a centromere or a band of one rod narrows it less.
constexpr double kPinchDepthShare = 0.4;
// Notches whose depth below the whole outline's hull is under this share of the width are not
// looked at: the outline's pixel steps.
constexpr double kCandidateDepthShare = 0.2;
// Two tips touching meet along at most about a width; further apart the notches face each other
// across a chromosome's length.
constexpr double kMaxCutWidths = 1.0;
// Where one chromosome's tip meets another's side, the two corners beside the tip lie as far
// apart as the tip is wide, the blur rounding them a little wider.
constexpr double kMaxTeeCutWidths = 1.4;
// A piece runs on past an end of the cut by more than this share of the width: the side of the
// chromosome the tip touches. A cut across one rod, or at a waist, ends both parts.
constexpr double kSideOverhangShare = 0.5;
// The corners beside a tip are blurred rounder than the notches between two rounded tips.
constexpr double kTeeDepthShare = 0.3;
// The chromosome whose tip touches the side reaches away from it at least twice as far as it is
// wide; a chromatid or a halo's bulge beside a rod reaches less.
constexpr double kMinTipReach = 2.0;
constexpr double kFixedPointScale = 256.0;
// Two chromosomes lying across each other leave four corners round the crossing, each pair of
// neighbours a chromosome's width apart across a square crossing, a width over the sine of the
// angle between them across a slanting one (two widths at 30 degrees).
constexpr std::size_t kCrossingCorners = 4;
constexpr double kMaxCrossingSideWidths = 2.0;
// A side drawn from notch to notch may cut off a few outline pixels beyond a notch.
constexpr int kMaxCornerSliver = 4;
// The corners round a crossing are blurred as round as those beside a T's tip.
constexpr double kCrossingDepthShare = kTeeDepthShare;
// Each arm of the crossing reaches out from its centre past the crossing (half a width) by at
// least a quarter of a width more.
constexpr double kMinCrossingArmReach = 0.75;
// The two arms of one chromosome run on through the crossing within this angle of a straight line.
constexpr double kMaxCrossingBendRadians = 0.8;
// A piece with more deep corners than two crossings leave is a heap, not one crossing; the bound
// also keeps the search over every four of them small.
constexpr std::size_t kMaxCrossingCorners = 2 * kCrossingCorners;

// The outline's notches below its convex hull deeper than kCandidateDepthShare widths.
std::vector<cv::Point> notchesOf(const cv::Mat& mask, double width)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.empty())
        return {};
    const std::vector<cv::Point>& outline =
        *std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<int> hull;
    cv::convexHull(outline, hull, false, false);
    if (outline.size() < 4 || hull.size() < 3)
        return {};
    std::vector<cv::Vec4i> defects;
    try {
        cv::convexityDefects(outline, hull, defects);
    } catch (const cv::Exception&) {
        // An outline that crosses itself (a part one pixel wide traced out and back) has no
        // hull order to read notches along; such a piece is left whole.
        return {};
    }
    std::vector<cv::Point> notches;
    for (const cv::Vec4i& defect : defects)
        if (defect[3] / kFixedPointScale >= kCandidateDepthShare * width)
            notches.push_back(outline[static_cast<std::size_t>(defect[2])]);
    return notches;
}

// Whether every pixel of the line from `a` to `b` lies in the mask.
bool lineInside(const cv::Mat& mask, cv::Point a, cv::Point b)
{
    cv::LineIterator line(mask, a, b, 4);
    for (int i = 0; i < line.count; ++i, ++line)
        if (**line == 0)
            return false;
    return true;
}

// The deepest pair of `notches` facing each other across at most `maxWidths` widths, both deeper
// than `depthShare` widths, that `accept` takes; none when there is no such pair.
template <typename Accept>
std::optional<std::pair<cv::Point, cv::Point>> pinchOf(const cv::Mat& mask, const std::vector<cv::Point>& notches,
                                                       double width, double maxWidths, const Accept& accept,
                                                       double depthShare = kPinchDepthShare)
{
    std::optional<std::pair<cv::Point, cv::Point>> best;
    double bestDepth = depthShare * width;
    for (std::size_t i = 0; i < notches.size(); ++i)
        for (std::size_t j = i + 1; j < notches.size(); ++j) {
            const cv::Point a = notches[i];
            const cv::Point b = notches[j];
            if (cv::norm(a - b) > maxWidths * width || !lineInside(mask, a, b))
                continue;
            const double depth = std::min(notchDepthAt(mask, a, width), notchDepthAt(mask, b, width));
            if (depth > bestDepth && accept(a, b)) {
                bestDepth = depth;
                best = std::make_pair(a, b);
            }
        }
    return best;
}

// The mask's parts left of and right of the cut line, the line's pixels given to the part
// they touch first; empty unless it falls into exactly two parts.
std::vector<cv::Mat> partsAcross(const cv::Mat& mask, cv::Point a, cv::Point b)
{
    cv::Mat cut = mask.clone();
    cv::line(cut, a, b, cv::Scalar(0), 1, 4);
    cv::Mat_<int> labels;
    const int count = cv::connectedComponents(cut, labels, 8, CV_32S);
    if (count != 3)
        return {};
    // The line's pixels join the part of a neighbour, so that no pixel of the mask is lost.
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            if (mask.at<uchar>(y, x) != 0 && labels(y, x) == 0)
                for (int dy = -1; dy <= 1 && labels(y, x) == 0; ++dy)
                    for (int dx = -1; dx <= 1 && labels(y, x) == 0; ++dx) {
                        const int ny = y + dy;
                        const int nx = x + dx;
                        if (ny >= 0 && nx >= 0 && ny < mask.rows && nx < mask.cols && cut.at<uchar>(ny, nx) != 0)
                            labels(y, x) = labels(ny, nx);
                    }
    std::vector<cv::Mat> parts;
    for (int label = 1; label <= 2; ++label) {
        cv::Mat part;
        cv::compare(labels, label, part, cv::CMP_EQ);
        parts.push_back(part & mask);
    }
    return parts;
}

// Whether `part` forks: a notch of its own as deep as a pinch, as between sister chromatids lying
// apart or two arms of an X; a chromosome's rounded tip does not.
bool forks(const cv::Mat& part, double width)
{
    const std::vector<cv::Point> notches = notchesOf(part, width);
    return std::any_of(notches.begin(), notches.end(), [&](cv::Point notch) {
        return notchDepthAt(part, notch, width) > kPinchDepthShare * width;
    });
}

// How far `part` runs on past the cut from `a` to `b` along its line, the lesser of the two ways.
double overhangPast(const cv::Mat& part, cv::Point a, cv::Point b)
{
    const cv::Point2d along = cv::Point2d(b - a) / std::max(1.0, cv::norm(b - a));
    const double length = (cv::Point2d(b - a)).dot(along);
    std::vector<cv::Point> pixels;
    cv::findNonZero(part, pixels);
    const auto [low, high] = projectedRange(pixels, cv::Point2d(a), along);
    return std::min(-std::min(low, 0.0), std::max(high, length) - length);
}

// How far `part` reaches away from the line through `a` and `b`, over the cut's length.
double reachOverCut(const cv::Mat& part, cv::Point a, cv::Point b)
{
    const double length = std::max(1.0, cv::norm(b - a));
    const cv::Point2d across = cv::Point2d(-(b - a).y, (b - a).x) / length;
    std::vector<cv::Point> pixels;
    cv::findNonZero(part, pixels);
    double reach = 0.0;
    for (const cv::Point& pixel : pixels)
        reach = std::max(reach, std::abs(cv::Point2d(pixel - a).dot(across)));
    return reach / length;
}

// Whether the cut from `a` to `b` lies where one chromosome's tip meets another's side: one part
// runs on past both its ends (the side), the other ends at it (the tip) and reaches away from it
// as a chromosome does. A waist or a bend of one rod ends both parts.
bool tipMeetsSide(const cv::Mat& mask, cv::Point a, cv::Point b, double width)
{
    const std::vector<cv::Mat> parts = partsAcross(mask, a, b);
    if (parts.size() != 2)
        return false;
    const double limit = kSideOverhangShare * width;
    const bool firstRunsOn = overhangPast(parts[0], a, b) > limit;
    const bool secondRunsOn = overhangPast(parts[1], a, b) > limit;
    if (firstRunsOn == secondRunsOn)
        return false;
    return reachOverCut(firstRunsOn ? parts[1] : parts[0], a, b) >= kMinTipReach;
}

// The two parts across the cut from `a` to `b`, when each is at least `minPartArea` pixels and
// neither forks; empty otherwise.
std::vector<cv::Mat> wholePartsAcross(const cv::Mat& mask, cv::Point a, cv::Point b, double width, double minPartArea)
{
    std::vector<cv::Mat> parts = partsAcross(mask, a, b);
    if (parts.size() != 2 || std::any_of(parts.begin(), parts.end(), [&](const cv::Mat& part) {
            return cv::countNonZero(part) < minPartArea || forks(part, width);
        }))
        return {};
    return parts;
}

using Corners = std::array<cv::Point, kCrossingCorners>;

cv::Point2d centreOf(const Corners& corners)
{
    cv::Point2d centre;
    for (const cv::Point& corner : corners)
        centre += cv::Point2d(corner);
    return centre / static_cast<double>(kCrossingCorners);
}

// The parts of `mask` cut off by the four sides between `corners`, in the corners' order: part m
// lies beyond the side from corner m to the next; the crossing they enclose last. Empty unless
// the sides cut it into exactly these five.
std::vector<cv::Mat> partsAroundCrossing(const cv::Mat& mask, const Corners& corners)
{
    cv::Mat cut = mask.clone();
    for (std::size_t m = 0; m < kCrossingCorners; ++m)
        cv::line(cut, corners[m], corners[(m + 1) % kCrossingCorners], cv::Scalar(0), 1, 4);
    cv::Mat_<int> labels;
    const int count = cv::connectedComponents(cut, labels, 4, CV_32S);
    const cv::Point2d centre = centreOf(corners);
    std::vector<int> order;
    const cv::Point middle(cvRound(centre.x), cvRound(centre.y));
    for (std::size_t m = 0; m < kCrossingCorners; ++m) {
        // The part beyond a side holds the pixel just outside its middle, away from the crossing.
        const cv::Point2d side = (cv::Point2d(corners[m]) + cv::Point2d(corners[(m + 1) % kCrossingCorners])) / 2.0;
        const cv::Point2d out = side - centre;
        const cv::Point2d step = out / std::max(1.0, cv::norm(out));
        const cv::Point beyond(cvRound(side.x + 2.0 * step.x), cvRound(side.y + 2.0 * step.y));
        if (!cv::Rect(0, 0, mask.cols, mask.rows).contains(beyond) || labels(beyond) == 0)
            return {};
        order.push_back(labels(beyond));
    }
    if (labels(middle) == 0)
        return {};
    order.push_back(labels(middle));
    std::vector<int> distinct = order;
    std::sort(distinct.begin(), distinct.end());
    if (std::unique(distinct.begin(), distinct.end()) != distinct.end())
        return {};
    std::vector<cv::Mat> parts;
    for (const int label : order) {
        cv::Mat part;
        cv::compare(labels, label, part, cv::CMP_EQ);
        parts.push_back(part);
    }
    // What else the sides cut off is the outline's corner pixels beside a notch, nothing more.
    for (int label = 1; label < count; ++label)
        if (std::find(order.begin(), order.end(), label) == order.end() &&
            cv::countNonZero(labels == label) > kMaxCornerSliver)
            return {};
    return parts;
}

// Whether `arm` is a whole chromosome reaching out from the crossing at `centre`: at least
// `minWidth` wide at its widest, and reaching out past the crossing.
bool isWholeArm(const cv::Mat& arm, cv::Point2d centre, double width, double minWidth)
{
    cv::Mat padded;
    cv::copyMakeBorder(arm, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat_<float> distance;
    cv::distanceTransform(padded, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    double widest = 0.0;
    cv::minMaxLoc(distance, nullptr, &widest);
    std::vector<cv::Point> pixels;
    cv::findNonZero(arm, pixels);
    double reach = 0.0;
    for (const cv::Point& pixel : pixels)
        reach = std::max(reach, cv::norm(cv::Point2d(pixel) - centre));
    return 2.0 * widest >= minWidth && reach >= kMinCrossingArmReach * width;
}

// The unit direction from `centre` to the middle of `arm`.
cv::Point2d directionOf(const cv::Mat& arm, cv::Point2d centre)
{
    const cv::Moments moments = cv::moments(arm, true);
    const cv::Point2d to = cv::Point2d(moments.m10, moments.m01) / std::max(1.0, moments.m00) - centre;
    return to / std::max(1e-9, cv::norm(to));
}

// The two chromosomes crossing at `corners`: each the mask without the other's two arms, the
// crossing held by both; empty unless the four arms are whole chromosomes in two straight pairs.
std::vector<cv::Mat> rodsAcross(const cv::Mat& mask, const Corners& corners, double width, double minArmWidth)
{
    for (std::size_t m = 0; m < kCrossingCorners; ++m) {
        const cv::Point a = corners[m];
        const cv::Point b = corners[(m + 1) % kCrossingCorners];
        if (cv::norm(a - b) > kMaxCrossingSideWidths * width || !lineInside(mask, a, b))
            return {};
    }
    const std::vector<cv::Mat> parts = partsAroundCrossing(mask, corners);
    if (parts.empty())
        return {};
    const cv::Point2d centre = centreOf(corners);
    for (std::size_t m = 0; m < kCrossingCorners; ++m)
        if (!isWholeArm(parts[m], centre, width, minArmWidth))
            return {};
    const double straight = -std::cos(kMaxCrossingBendRadians);
    for (std::size_t m = 0; m < 2; ++m)
        if (directionOf(parts[m], centre).dot(directionOf(parts[m + 2], centre)) > straight)
            return {};
    return {mask & ~(parts[1] | parts[3]), mask & ~(parts[0] | parts[2])};
}

} // namespace

std::vector<cv::Mat> splitAtPinch(const cv::Mat& mask, double width, double minPartArea)
{
    const std::vector<cv::Point> notches = notchesOf(mask, width);
    const auto anyPair = [](cv::Point, cv::Point) { return true; };
    if (const auto pinch = pinchOf(mask, notches, width, kMaxCutWidths, anyPair)) {
        std::vector<cv::Mat> parts = wholePartsAcross(mask, pinch->first, pinch->second, width, minPartArea);
        if (!parts.empty())
            return parts;
    }
    const auto tee = [&](cv::Point a, cv::Point b) { return tipMeetsSide(mask, a, b, width); };
    if (const auto pinch = pinchOf(mask, notches, width, kMaxTeeCutWidths, tee, kTeeDepthShare)) {
        std::vector<cv::Mat> parts = wholePartsAcross(mask, pinch->first, pinch->second, width, minPartArea);
        if (!parts.empty())
            return parts;
    }
    return {mask};
}

std::vector<cv::Mat> splitAtCrossing(const cv::Mat& mask, double width, double minArmWidth)
{
    // Most pieces have fewer notches than a crossing's corners: their depths are not measured.
    const std::vector<cv::Point> notches = notchesOf(mask, width);
    if (notches.size() < kCrossingCorners)
        return {};
    std::vector<cv::Point> corners;
    for (const cv::Point& notch : notches)
        if (notchDepthAt(mask, notch, width) > kCrossingDepthShare * width)
            corners.push_back(notch);
    const std::size_t count = corners.size();
    if (count < kCrossingCorners || count > kMaxCrossingCorners)
        return {};
    // The corners keep the outline's order, so that each four taken in turn enclose the crossing.
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            for (std::size_t k = j + 1; k < count; ++k)
                for (std::size_t l = k + 1; l < count; ++l) {
                    std::vector<cv::Mat> rods =
                        rodsAcross(mask, {corners[i], corners[j], corners[k], corners[l]}, width, minArmWidth);
                    if (!rods.empty())
                        return rods;
                }
    return {};
}

} // namespace chromosome_analyze
