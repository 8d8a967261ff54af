#pragma once

// The curve evaluation written with matrices, the reference that the tests and benchmarks hold
// the library's evaluateCurve to, point for point: per segment, the matrix of the powers of its
// parameter values times the matrix of its cubic's coefficients (OpenCV's product sums each
// row's four terms from the highest power down). Inline and kept out of the library's sources.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <opencv2/core.hpp>

namespace matrix_reference {

inline std::int64_t coordinate(const cv::Point& point, int column) { return column == 0 ? point.x : point.y; }

inline std::vector<double> evenlySpacedValues(const std::vector<double>& tValues, int span)
{
    const double first = tValues.front();
    const double last = tValues.back();
    std::vector<double> values;
    for (int k = 0; k < span; ++k)
        values.push_back((last - first) * k / span);
    values.push_back(last);
    return values;
}

inline std::vector<double> segmentValues(const std::vector<double>& values, const std::vector<double>& tValues,
                                         std::size_t j)
{
    const bool lastSegment = j + 2 == tValues.size();
    const auto inSegment = [&](double v) {
        return (tValues[j] <= v && v < tValues[j + 1]) || (lastSegment && v == tValues[j + 1]);
    };
    std::vector<double> collected;
    auto v = std::lower_bound(values.begin(), values.end(), tValues[j]);
    for (; v != values.end() && inSegment(*v); ++v)
        collected.push_back(*v);
    return collected;
}

inline cv::Mat powerMatrix(const std::vector<double>& values, double knot)
{
    cv::Mat powers = cv::Mat::ones(static_cast<int>(values.size()), 4, CV_64F);
    for (int row = 0; row < powers.rows; ++row) {
        const double d = values[static_cast<std::size_t>(row)] - knot;
        const double d2 = d * d;
        powers.at<double>(row, 0) = d2 * d;
        powers.at<double>(row, 1) = d2;
        powers.at<double>(row, 2) = d;
    }
    return powers;
}

inline cv::Mat coefficientMatrix(const cv::Point& from, const cv::Point& to, const cv::Mat& slopes, int j, double h)
{
    cv::Mat coefficients(4, 2, CV_64F);
    for (int column = 0; column < 2; ++column) {
        const double s0 = slopes.at<double>(j, column);
        const double s1 = slopes.at<double>(j + 1, column);
        const double step = static_cast<double>(coordinate(to, column) - coordinate(from, column));
        coefficients.at<double>(0, column) = (s1 - s0) / (h * 6.0);
        coefficients.at<double>(1, column) = s0 * 0.5;
        coefficients.at<double>(2, column) = step / h - (s1 * h) / 6.0 - (s0 * h) / 6.0;
        coefficients.at<double>(3, column) = static_cast<double>(coordinate(from, column));
    }
    return coefficients;
}

inline bool toInt(double value, int& result)
{
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() ||
        rounded > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(rounded);
    return true;
}

} // namespace matrix_reference

/// The products of every segment's power and coefficient matrices, one (x, y) row per parameter
/// value, segment by segment.
inline std::vector<cv::Mat> segmentProducts(const std::vector<cv::Point>& samples, int span,
                                            const std::vector<double>& tValues, const std::vector<double>& tSteps,
                                            const cv::Mat& slopes)
{
    using namespace matrix_reference;
    const std::vector<double> values = evenlySpacedValues(tValues, span);
    std::vector<cv::Mat> results;
    for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
        const std::vector<double> collected = segmentValues(values, tValues, j);
        if (collected.empty())
            continue;
        const cv::Mat coefficients =
            coefficientMatrix(samples[j], samples[j + 1], slopes, static_cast<int>(j), tSteps[j]);
        results.push_back(powerMatrix(collected, tValues[j]) * coefficients);
    }
    return results;
}

/// The unrounded curve of the matrix products, in the order of their rows.
inline std::vector<cv::Point2d> curveValuesWithMatrices(const std::vector<cv::Point>& samples, int span,
                                                        const std::vector<double>& tValues,
                                                        const std::vector<double>& tSteps, const cv::Mat& slopes)
{
    std::vector<cv::Point2d> curve;
    for (const cv::Mat& result : segmentProducts(samples, span, tValues, tSteps, slopes)) {
        for (int row = 0; row < result.rows; ++row)
            curve.emplace_back(result.at<double>(row, 0), result.at<double>(row, 1));
    }
    return curve;
}

/// What evaluateCurve gives, by the matrix products: appends the rounded points of every
/// segment to `curve`; false, with `curve` incomplete, at the first coordinate that is not
/// finite or outside int.
inline bool evaluateCurveWithMatrices(const std::vector<cv::Point>& samples, int span,
                                      const std::vector<double>& tValues, const std::vector<double>& tSteps,
                                      const cv::Mat& slopes, std::vector<cv::Point>& curve)
{
    for (const cv::Mat& result : segmentProducts(samples, span, tValues, tSteps, slopes)) {
        for (int row = 0; row < result.rows; ++row) {
            cv::Point point;
            if (!matrix_reference::toInt(result.at<double>(row, 0), point.x) ||
                !matrix_reference::toInt(result.at<double>(row, 1), point.y))
                return false;
            curve.push_back(point);
        }
    }
    return true;
}
