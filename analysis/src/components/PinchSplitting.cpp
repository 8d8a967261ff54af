#include "components/PinchSplitting.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "components/NotchDepth.hpp"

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
constexpr double kFixedPointScale = 256.0;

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
    cv::convexityDefects(outline, hull, defects);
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

// The deepest pair of notches facing each other across less than kMaxCutWidths widths, both
// deeper than kPinchDepthShare widths; none when there is no such pair.
std::optional<std::pair<cv::Point, cv::Point>> pinchOf(const cv::Mat& mask, double width)
{
    const std::vector<cv::Point> notches = notchesOf(mask, width);
    std::optional<std::pair<cv::Point, cv::Point>> best;
    double bestDepth = kPinchDepthShare * width;
    for (std::size_t i = 0; i < notches.size(); ++i)
        for (std::size_t j = i + 1; j < notches.size(); ++j) {
            const cv::Point a = notches[i];
            const cv::Point b = notches[j];
            if (cv::norm(a - b) > kMaxCutWidths * width || !lineInside(mask, a, b))
                continue;
            const double depth = std::min(notchDepthAt(mask, a, width), notchDepthAt(mask, b, width));
            if (depth > bestDepth) {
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

} // namespace

std::vector<cv::Mat> splitAtPinch(const cv::Mat& mask, double width, double minPartArea)
{
    const auto pinch = pinchOf(mask, width);
    if (!pinch)
        return {mask};
    std::vector<cv::Mat> parts = partsAcross(mask, pinch->first, pinch->second);
    if (parts.size() != 2 || std::any_of(parts.begin(), parts.end(), [&](const cv::Mat& part) {
            return cv::countNonZero(part) < minPartArea || forks(part, width);
        }))
        return {mask};
    return parts;
}

} // namespace chromosome_analyze
