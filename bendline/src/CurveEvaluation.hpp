#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "Coordinates.hpp"

/// Appends to `curve` the points that getPoints gives for the fitted `samples`: `span` + 1 evenly
/// spaced parameter values, evaluated segment by segment and rounded. Returns false, with `curve`
/// incomplete, when a coordinate is not finite or outside the range of int.
bool evaluateCurve(const std::vector<cv::Point>& samples, int span, const std::vector<double>& tValues,
                   const std::vector<double>& tSteps, const cv::Mat& slopes, std::vector<cv::Point>& curve);

// The steps of evaluateCurve before the rounding, inline so that the tests can see the unrounded
// curve without a function of theirs in the library.
namespace curve_evaluation {

constexpr double kCubicDivisor = 6.0;
constexpr double kHalf = 0.5;

/// span + 1 ascending values from 0 to the last knot; the last knot itself closes the list.
inline std::vector<double> evenlySpacedValues(const std::vector<double>& tValues, int span)
{
    const double first = tValues.front();
    const double last = tValues.back();
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(span) + 1);
    for (int k = 0; k < span; ++k) {
        // Multiplied first, then divided: the rounding of the values depends on it.
        values.push_back((last - first) * k / span);
    }
    values.push_back(last);
    return values;
}

using Values = std::vector<double>::const_iterator;

/// The values of segment j, as a run of `values`: from its knot up to, not including, the next;
/// the last segment also takes the closing knot. Values and knots both ascend, so the run starts
/// where bisection finds the knot and the curve does not cost n per segment.
inline std::pair<Values, Values> segmentValues(const std::vector<double>& values, const std::vector<double>& tValues,
                                               std::size_t j)
{
    const bool lastSegment = j + 2 == tValues.size();
    const auto inSegment = [&](double v) {
        return (tValues[j] <= v && v < tValues[j + 1]) || (lastSegment && v == tValues[j + 1]);
    };
    const Values first = std::lower_bound(values.begin(), values.end(), tValues[j]);
    Values end = first;
    while (end != values.end() && inSegment(*end)) {
        ++end;
    }
    return {first, end};
}

/// One coordinate of a segment's cubic: value = c3 d^3 + c2 d^2 + c1 d + c0 at d from its knot.
struct Cubic {
    double cubed;
    double squared;
    double linear;
    double constant;

    /// Summed from the highest power down, each term a product of its power and its coefficient:
    /// the order in which the value rounds.
    double at(double d) const
    {
        const double d2 = d * d;
        const double d3 = d2 * d;
        return d3 * cubed + d2 * squared + d * linear + constant;
    }
};

/// Kept as they stand on purpose: they are the library's established output, though not the
/// Hermite cubic of the slopes; at d = h it ends h^2*s0/6 off the next knot.
inline Cubic cubicOf(const cv::Point& from, const cv::Point& to, const cv::Mat& slopes, int j, double h, int column)
{
    const double s0 = slopes.at<double>(j, column);
    const double s1 = slopes.at<double>(j + 1, column);
    return Cubic{(s1 - s0) / (h * kCubicDivisor), s0 * kHalf,
                 coordinateStep(from, to, column) / h - (s1 * h) / kCubicDivisor - (s0 * h) / kCubicDivisor,
                 static_cast<double>(coordinate(from, column))};
}

/// Calls `emit(x, y)` with the curve's coordinates at each of the span + 1 parameter values,
/// segment by segment, until it returns false; returns whether every value was emitted.
template <class Emit>
bool forEachCurveValue(const std::vector<cv::Point>& samples, int span, const std::vector<double>& tValues,
                       const std::vector<double>& tSteps, const cv::Mat& slopes, Emit&& emit)
{
    const std::vector<double> values = evenlySpacedValues(tValues, span);
    for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
        const auto run = segmentValues(values, tValues, j);
        if (run.first == run.second) {
            continue;
        }
        const int segment = static_cast<int>(j);
        const Cubic x = cubicOf(samples[j], samples[j + 1], slopes, segment, tSteps[j], 0);
        const Cubic y = cubicOf(samples[j], samples[j + 1], slopes, segment, tSteps[j], 1);
        const double knot = tValues[j];
        for (Values v = run.first; v != run.second; ++v) {
            const double d = *v - knot;
            if (!emit(x.at(d), y.at(d))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace curve_evaluation
