// The curve's points: the fitted cubic of every segment evaluated at evenly spaced parameters,
// rounded.
#include "CurveEvaluation.hpp"

#include <cmath>
#include <limits>

#include "RoundHalfToEven.hpp"

namespace {

constexpr double kSmallestInt = std::numeric_limits<int>::min();
constexpr double kLargestInt = std::numeric_limits<int>::max();

/// Rounds `value` into `result`; false when it is not finite or outside int, whose
/// conversion would be undefined.
bool toInt(double value, int& result)
{
    const double rounded = roundHalfToEven(value);
    if (!std::isfinite(rounded) || rounded < kSmallestInt || rounded > kLargestInt) {
        return false;
    }
    result = static_cast<int>(rounded);
    return true;
}

} // namespace

bool evaluateCurve(const std::vector<cv::Point>& samples, int span, const std::vector<double>& tValues,
                   const std::vector<double>& tSteps, const cv::Mat& slopes, std::vector<cv::Point>& curve)
{
    curve.reserve(curve.size() + static_cast<std::size_t>(span) + 1);
    return curve_evaluation::forEachCurveValue(samples, span, tValues, tSteps, slopes, [&curve](double x, double y) {
        cv::Point point;
        if (!toInt(x, point.x) || !toInt(y, point.y)) {
            return false;
        }
        curve.push_back(point);
        return true;
    });
}
