#include "measurement/CentrelineResampling.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"

namespace chromosome_analyze {

namespace {

// Points each side averaged into a centreline point: enough to take the pixel staircase out of
// the rounded axis, few enough to keep a bend.
constexpr int kSmoothingReach = 2;
// Centreline points each side that set its direction, and so its normals.
constexpr int kDirectionReach = 3;
// A step along the end direction when looking for the outline beyond the axis's end.
constexpr double kOutlineStep = 0.25;
constexpr double kMaskThreshold = 127.0;
constexpr double kMaskInside = 255.0;
// Rows of the straightened picture resampled at once between stop points.
constexpr int kRemapBandRows = 256;

bool insideMask(const cv::Mat& mask, cv::Point2d at)
{
    const cv::Point pixel(cvRound(at.x), cvRound(at.y));
    return pixel.x >= 0 && pixel.y >= 0 && pixel.x < mask.cols && pixel.y < mask.rows && mask.at<uchar>(pixel) != 0;
}

// The axis's points inside the frame, each pixel once. Points outside the mask stay: between
// sister chromatids lying apart the axis runs through the gap.
std::vector<cv::Point2d> distinctInside(const std::vector<cv::Point>& axis, const cv::Mat& mask)
{
    const cv::Rect frame(0, 0, mask.cols, mask.rows);
    std::vector<cv::Point2d> points;
    for (const cv::Point& p : axis) {
        const cv::Point2d at(p.x, p.y);
        if (frame.contains(p) && (points.empty() || points.back() != at))
            points.push_back(at);
    }
    return points;
}

std::vector<cv::Point2d> smoothed(const std::vector<cv::Point2d>& points)
{
    const int count = static_cast<int>(points.size());
    std::vector<cv::Point2d> result;
    result.reserve(points.size());
    for (int i = 0; i < count; ++i) {
        // A symmetric window that shrinks towards the ends keeps the ends where they are.
        const int reach = std::min({kSmoothingReach, i, count - 1 - i});
        cv::Point2d sum(0.0, 0.0);
        for (int k = i - reach; k <= i + reach; ++k)
            sum += points[static_cast<std::size_t>(k)];
        result.push_back(sum * (1.0 / (2 * reach + 1)));
    }
    return result;
}

cv::Point2d unit(cv::Point2d v)
{
    const double norm = std::hypot(v.x, v.y);
    return norm > 0.0 ? v * (1.0 / norm) : cv::Point2d(0.0, 0.0);
}

// Where a walk from `end` in `direction` leaves the mask: the tip of the chromosome.
cv::Point2d tipFrom(const cv::Mat& mask, cv::Point2d end, cv::Point2d direction)
{
    cv::Point2d at = end;
    while (insideMask(mask, at + direction * kOutlineStep))
        at += direction * kOutlineStep;
    return at;
}

// The tip beyond `end` along `direction`: where the walk leaves the mask; but where sister
// chromatids lying apart join, the centreline's end lies in the gap between them, outside the
// mask, and `traced`, the traced axis's own tip, reaches the join: the farther of the two then.
cv::Point2d tipBeyond(const cv::Mat& mask, cv::Point2d end, cv::Point2d direction, cv::Point2d traced)
{
    const cv::Point2d walked = tipFrom(mask, end, direction);
    if (insideMask(mask, end))
        return walked;
    return (traced - end).dot(direction) > (walked - end).dot(direction) ? traced : walked;
}

std::vector<cv::Point2d> withTips(const std::vector<cv::Point2d>& points, const cv::Mat& mask,
                                  const std::array<cv::Point2d, 2>& tracedTips)
{
    const std::size_t reach = std::min<std::size_t>(kDirectionReach, points.size() - 1);
    const cv::Point2d frontDirection = unit(points.front() - points[reach]);
    const cv::Point2d backDirection = unit(points.back() - points[points.size() - 1 - reach]);
    // The traced tips in the centreline's order: the one nearer its first point first.
    const bool inOrder = cv::norm(tracedTips[0] - points.front()) <= cv::norm(tracedTips[1] - points.front());
    const cv::Point2d tracedFront = inOrder ? tracedTips[0] : tracedTips[1];
    const cv::Point2d tracedBack = inOrder ? tracedTips[1] : tracedTips[0];
    std::vector<cv::Point2d> extended;
    extended.reserve(points.size() + 2);
    extended.push_back(tipBeyond(mask, points.front(), frontDirection, tracedFront));
    extended.insert(extended.end(), points.begin(), points.end());
    extended.push_back(tipBeyond(mask, points.back(), backDirection, tracedBack));
    return extended;
}

// The polyline sampled every pixel of arc length from its first point; the last sample lies
// within a pixel of its end.
std::vector<cv::Point2d> resampled(const std::vector<cv::Point2d>& points)
{
    std::vector<cv::Point2d> samples{points.front()};
    double carried = 0.0; // arc length from the last sample to the current segment's start
    for (std::size_t i = 1; i < points.size(); ++i) {
        const cv::Point2d segment = points[i] - points[i - 1];
        const double length = std::hypot(segment.x, segment.y);
        double at = 1.0 - carried;
        for (; at <= length; at += 1.0)
            samples.push_back(points[i - 1] + segment * (at / length));
        carried = length - (at - 1.0);
    }
    return samples;
}

cv::Point2d normalAt(const std::vector<cv::Point2d>& line, std::size_t i)
{
    const std::size_t before = i >= kDirectionReach ? i - kDirectionReach : 0;
    const std::size_t after = std::min(line.size() - 1, i + kDirectionReach);
    const cv::Point2d along = unit(line[after] - line[before]);
    return {-along.y, along.x};
}

} // namespace

std::vector<cv::Point2d> centrelineThrough(const std::vector<cv::Point>& axis, const cv::Mat& mask,
                                          const std::array<cv::Point2d, 2>& tracedTips)
{
    const std::vector<cv::Point2d> inside = distinctInside(axis, mask);
    if (inside.size() < 2)
        return {};
    return resampled(withTips(smoothed(inside), mask, tracedTips));
}

ResampledChromosome resampleAlong(const cv::Mat& grey, const cv::Mat& mask, const std::vector<cv::Point2d>& centreline,
                              double reach)
{
    ResampledChromosome straight;
    if (centreline.size() < 2)
        return straight;
    straight.centreline = centreline;
    straight.length = static_cast<double>(centreline.size() - 1);
    straight.centreColumn = static_cast<int>(std::ceil(reach * kColumnsPerPixel));
    const int columns = 2 * straight.centreColumn + 1;
    const int rows = static_cast<int>(centreline.size());
    cv::Mat_<float> mapX(rows, columns), mapY(rows, columns);
    for (int row = 0; row < rows; ++row) {
        stopPoint();
        const cv::Point2d centre = centreline[static_cast<std::size_t>(row)];
        const cv::Point2d normal = normalAt(centreline, static_cast<std::size_t>(row));
        float* xs = mapX[row];
        float* ys = mapY[row];
        for (int column = 0; column < columns; ++column) {
            const double across = static_cast<double>(column - straight.centreColumn) / kColumnsPerPixel;
            xs[column] = static_cast<float>(centre.x + normal.x * across);
            ys[column] = static_cast<float>(centre.y + normal.y * across);
        }
    }
    straight.grey.create(rows, columns, CV_8UC1);
    const cv::Mat binary = mask != 0;
    cv::Mat interpolated(rows, columns, CV_8UC1);
    // Each output pixel depends on its own map entry alone, so bands of rows give the same
    // pixels as one call, and a stop is honoured between them.
    for (int first = 0; first < rows; first += kRemapBandRows) {
        stopPoint();
        const cv::Range band(first, std::min(rows, first + kRemapBandRows));
        cv::Mat greyBand = straight.grey.rowRange(band);
        cv::Mat maskBand = interpolated.rowRange(band);
        cv::remap(grey, greyBand, mapX.rowRange(band), mapY.rowRange(band), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::remap(binary, maskBand, mapX.rowRange(band), mapY.rowRange(band), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                  cv::Scalar(0));
    }
    cv::threshold(interpolated, straight.mask, kMaskThreshold, kMaskInside, cv::THRESH_BINARY);
    return straight;
}

} // namespace chromosome_analyze
