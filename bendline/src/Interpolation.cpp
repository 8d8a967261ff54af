#include <bendline/Interpolation.hpp>

#include "CurveSteps.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

// Sampling plan.
constexpr int kLongestShortCurve = 39;
constexpr double kShortSampleDivisor = 6.0;
constexpr double kShortMarginDivisor = 12.0;
constexpr double kLongSampleDivisor = 7.0;
constexpr double kLongMarginDivisor = 5.0;
constexpr double kLongMarginFactor = 0.5;
constexpr double kReducedLengthDivisor = 2.5;
constexpr double kReducedLengthNudge = 0.01;
// Below this share of the points sampled, the plan picks indexes at all.
constexpr double kMaximumSampleShare = 0.25;

// The spline needs four knots; so does a curve.
constexpr std::size_t kMinimumFitPoints = 4;
constexpr std::size_t kMinimumInputPoints = 4;

// Coefficient-matrix rows: d^3, d^2, d, 1; and its columns, one per coordinate.
constexpr int kPolynomialTerms = 4;
constexpr int kCoordinates = 2;
constexpr double kCubicDivisor = 6.0;
constexpr double kHalf = 0.5;

constexpr double kSmallestInt = std::numeric_limits<int>::min();
constexpr double kLargestInt = std::numeric_limits<int>::max();

// Hosts match on these texts, typos and blanks included.
const char* const kShortCurveText = "Short Curve detected";
const char* const kLongCurveText = "Long Curve detected";
const char* const kSamplingParameterErrorText = "Error in getSamplingParameters(). Error number: ";
const char* const kSamplePointsIndexErrorText = "Error in getSamplePointsIndex(). Error number :";
const char* const kParametricCurveErrorText = "Error in parametricCurve(). Error Number : ";
const char* const kTooFewFitPointsText = "Noe enouth inputs to calculate parametric curve coefficients";
const char* const kTooFewInputPointsText = "Not enough input points to calculate curve";
const char* const kUsingInputPointsText = "Using input points";
const char* const kUnrepresentableCurveText = "Curve coordinates not finite or outside the integer range";

// Every coordinate difference of two ints fits in 64 bits; a sum of two squares of them
// reaches almost 2^65, so it is formed in 128 bits to stay exact.
__extension__ typedef unsigned __int128 SquareSum;

/// Nearest integer, halves to the even neighbour (std::nearbyint in the default rounding
/// mode; std::round would send halves away from zero).
double roundHalfToEven(double value) { return std::nearbyint(value); }

/// Ceiling of n / divisor after the quotient is rounded to single precision. Dividing in
/// double first and then rounding gives the correctly rounded float quotient for every int.
int ceilOfSinglePrecisionQuotient(int n, double divisor)
{
    const float quotient = static_cast<float>(static_cast<double>(n) / divisor);
    return static_cast<int>(std::ceil(quotient));
}

int shortCurveEndMargin(int n)
{
    // n passes through single precision; the quotient stays double.
    const double singleN = static_cast<float>(n);
    return static_cast<int>(roundHalfToEven(singleN / kShortMarginDivisor));
}

int longCurveEndMargin(int n)
{
    const double fifth = roundHalfToEven(static_cast<double>(n) / kLongMarginDivisor);
    return static_cast<int>(roundHalfToEven(fifth * kLongMarginFactor));
}

int longCurveReducedLength(int n)
{
    return static_cast<int>(std::ceil(static_cast<double>(n) / kReducedLengthDivisor + kReducedLengthNudge));
}

/// Appends A indexes spread evenly from B to n - B - 1 (only the last when A is 1).
void appendSampleIndexes(int n, int sampleCount, int endMargin, std::vector<int>& sampleIndex)
{
    const std::int64_t span = static_cast<std::int64_t>(n) - 2 * static_cast<std::int64_t>(endMargin) - 1;
    for (int i = 0; i + 1 < sampleCount; ++i) {
        // The position is rounded while it is 1-based, then turned into an index.
        const double position = (endMargin + 1) + static_cast<double>(i * span) / (sampleCount - 1);
        sampleIndex.push_back(static_cast<int>(roundHalfToEven(position)) - 1);
    }
    sampleIndex.push_back(n - endMargin - 1);
}

std::int64_t coordinate(const cv::Point& point, int column) { return column == 0 ? point.x : point.y; }

/// to - from in one coordinate, exact in 64 bits, then converted.
double coordinateStep(const cv::Point& from, const cv::Point& to, int column)
{
    return static_cast<double>(coordinate(to, column) - coordinate(from, column));
}

SquareSum square(std::int64_t difference)
{
    const auto magnitude = static_cast<SquareSum>(difference < 0 ? -difference : difference);
    return magnitude * magnitude;
}

double chordLength(const cv::Point& from, const cv::Point& to)
{
    const SquareSum sum =
        square(coordinate(to, 0) - coordinate(from, 0)) + square(coordinate(to, 1) - coordinate(from, 1));
    return std::sqrt(static_cast<double>(sum));
}

/// Cumulative chord length normalised to end at 1 (all 0 when every point coincides).
std::vector<double> chordLengthParameters(const std::vector<cv::Point>& points)
{
    std::vector<double> t(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        t[i] = t[i - 1] + chordLength(points[i - 1], points[i]);
    }
    const double divisor = t.back() == 0.0 ? 1.0 : t.back();
    for (double& value : t) {
        value /= divisor;
    }
    return t;
}

std::vector<double> intervals(const std::vector<double>& t)
{
    std::vector<double> h;
    h.reserve(t.size() - 1);
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        h.push_back(t[k + 1] - t[k]);
    }
    return h;
}

/// Rows 1..n-2: continuity of the second derivative, the intervals crossed (the right
/// interval left of the diagonal). Rows 0 and n-1: the not-a-knot end conditions. Every row has
/// its entries on the three central diagonals, so the system is stored as those alone.
TridiagonalSystem notAKnotMatrix(const std::vector<double>& t, const std::vector<double>& h)
{
    const std::size_t n = t.size();
    TridiagonalSystem system{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    system.diagonal[0] = h[1];
    system.above[0] = t[2] - t[0];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        system.below[i] = h[i];
        system.diagonal[i] = 2 * (h[i] + h[i - 1]);
        system.above[i] = h[i - 1];
    }
    system.below[n - 1] = t[n - 1] - t[n - 3];
    system.diagonal[n - 1] = h[n - 3];
    return system;
}

/// Right-hand side of one coordinate column; the order of operations is the established one.
void fillRightHandSide(const std::vector<cv::Point>& p, const std::vector<double>& t, const std::vector<double>& h,
                       int column, cv::Mat& rightHandSide)
{
    const int n = static_cast<int>(p.size());
    std::vector<double> divided(h.size());
    for (std::size_t k = 0; k < h.size(); ++k) {
        divided[k] = coordinateStep(p[k], p[k + 1], column) / h[k];
    }
    const double w0 = t[2] - t[0];
    const double wn = t[n - 1] - t[n - 3];
    rightHandSide.at<double>(0, column) = ((h[0] + 2 * w0) * h[1] * divided[0] + h[0] * h[0] * divided[1]) / w0;
    for (int i = 1; i < n - 1; ++i) {
        rightHandSide.at<double>(i, column) = 3 * (h[i - 1] * coordinateStep(p[i], p[i + 1], column) / h[i] +
                                                   h[i] * coordinateStep(p[i - 1], p[i], column) / h[i - 1]);
    }
    rightHandSide.at<double>(n - 1, column) =
        (h[n - 2] * h[n - 2] * divided[n - 3] + (h[n - 2] + 2 * wn) * h[n - 3] * divided[n - 2]) / wn;
}

cv::Mat notAKnotRightHandSide(const std::vector<cv::Point>& points, const std::vector<double>& t,
                              const std::vector<double>& h)
{
    cv::Mat rightHandSide(static_cast<int>(points.size()), kCoordinates, CV_64F);
    for (int column = 0; column < kCoordinates; ++column) {
        fillRightHandSide(points, t, h, column, rightHandSide);
    }
    return rightHandSide;
}

std::vector<cv::Point> pickSamplePoints(const std::vector<cv::Point>& points, const std::vector<int>& sampleIndex)
{
    std::vector<cv::Point> samples;
    samples.reserve(sampleIndex.size());
    for (const int index : sampleIndex) {
        samples.push_back(points[static_cast<std::size_t>(index)]);
    }
    return samples;
}

/// span + 1 ascending values from 0 to the last knot; the last knot itself closes the list.
std::vector<double> evenlySpacedValues(const std::vector<double>& tValues, int span)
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

/// The values of segment j: from its knot up to, not including, the next; the last segment
/// also takes the closing knot.
std::vector<double> segmentValues(const std::vector<double>& values, const std::vector<double>& tValues, std::size_t j)
{
    const bool lastSegment = j + 2 == tValues.size();
    const auto inSegment = [&](double v) {
        return (tValues[j] <= v && v < tValues[j + 1]) || (lastSegment && v == tValues[j + 1]);
    };
    // Values and knots both ascend, so a segment's values form one run: starting it by bisection
    // collects what a scan of the whole list would, without making the curve cost n per segment.
    std::vector<double> collected;
    auto v = std::lower_bound(values.begin(), values.end(), tValues[j]);
    for (; v != values.end() && inSegment(*v); ++v) {
        collected.push_back(*v);
    }
    return collected;
}

cv::Mat powerMatrix(const std::vector<double>& values, double knot)
{
    cv::Mat powers = cv::Mat::ones(static_cast<int>(values.size()), kPolynomialTerms, CV_64F);
    for (int row = 0; row < powers.rows; ++row) {
        const double d = values[static_cast<std::size_t>(row)] - knot;
        const double d2 = d * d;
        powers.at<double>(row, 0) = d2 * d;
        powers.at<double>(row, 1) = d2;
        powers.at<double>(row, 2) = d;
    }
    return powers;
}

cv::Mat coefficientMatrix(const cv::Point& from, const cv::Point& to, const cv::Mat& slopes, int j, double h)
{
    cv::Mat coefficients(kPolynomialTerms, kCoordinates, CV_64F);
    for (int column = 0; column < kCoordinates; ++column) {
        const double s0 = slopes.at<double>(j, column);
        const double s1 = slopes.at<double>(j + 1, column);
        // Kept as they stand on purpose: they are the library's established output, though not
        // the Hermite cubic of the slopes; at d = h it ends h^2*s0/6 off the next knot.
        coefficients.at<double>(0, column) = (s1 - s0) / (h * kCubicDivisor);
        coefficients.at<double>(1, column) = s0 * kHalf;
        coefficients.at<double>(2, column) =
            coordinateStep(from, to, column) / h - (s1 * h) / kCubicDivisor - (s0 * h) / kCubicDivisor;
        coefficients.at<double>(3, column) = static_cast<double>(coordinate(from, column));
    }
    return coefficients;
}

/// One (x, y) row per evaluation value, segment by segment.
std::vector<cv::Mat> evaluateSegments(const std::vector<cv::Point>& samples, const std::vector<double>& tValues,
                                      const std::vector<double>& tSteps, const cv::Mat& slopes,
                                      const std::vector<double>& values)
{
    std::vector<cv::Mat> results;
    for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
        const std::vector<double> collected = segmentValues(values, tValues, j);
        if (collected.empty()) {
            results.emplace_back();
            continue;
        }
        const cv::Mat coefficients =
            coefficientMatrix(samples[j], samples[j + 1], slopes, static_cast<int>(j), tSteps[j]);
        cv::Mat product = powerMatrix(collected, tValues[j]) * coefficients;
        results.push_back(product);
    }
    return results;
}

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

/// Rounds every row of the segment results into `curve`; false, with `curve` incomplete,
/// as soon as a coordinate cannot be an int.
bool roundToPoints(const std::vector<cv::Mat>& segmentResults, std::vector<cv::Point>& curve)
{
    for (const cv::Mat& result : segmentResults) {
        for (int row = 0; row < result.rows; ++row) {
            cv::Point point;
            if (!toInt(result.at<double>(row, 0), point.x) || !toInt(result.at<double>(row, 1), point.y)) {
                return false;
            }
            curve.push_back(point);
        }
    }
    return true;
}

/// The fallback when no curve can be given: says so and hands back the input points.
int useInputPoints(const std::vector<cv::Point>& inputPoints, MessageQueue& queue, std::vector<cv::Point>& curvePoints)
{
    queue.setError(kUsingInputPointsText);
    curvePoints.insert(curvePoints.end(), inputPoints.begin(), inputPoints.end());
    return Interpolation::kUsedInputPoints;
}

} // namespace

NotAKnotSystem notAKnotSystemOf(const std::vector<cv::Point>& points, const std::vector<double>& t,
                                const std::vector<double>& h)
{
    return {notAKnotMatrix(t, h), notAKnotRightHandSide(points, t, h)};
}

bool evaluateCurve(const std::vector<cv::Point>& samples, int span, const std::vector<double>& tValues,
                   const std::vector<double>& tSteps, const cv::Mat& slopes, std::vector<cv::Point>& curve)
{
    const std::vector<double> values = evenlySpacedValues(tValues, span);
    return roundToPoints(evaluateSegments(samples, tValues, tSteps, slopes, values), curve);
}

Interpolation::Interpolation(std::vector<cv::Point> points) : inputPoints(std::move(points)) {}

int Interpolation::getSamplingParameter(int curveLength, int& sampleCount, int& endMargin, int& reducedLength)
{
    if (curveLength <= kLongestShortCurve) {
        msgQueue.setInfo(kShortCurveText);
        sampleCount = ceilOfSinglePrecisionQuotient(curveLength, kShortSampleDivisor);
        endMargin = shortCurveEndMargin(curveLength);
        reducedLength = curveLength;
        return kShortCurve;
    }
    msgQueue.setInfo(kLongCurveText);
    sampleCount = ceilOfSinglePrecisionQuotient(curveLength, kLongSampleDivisor);
    endMargin = longCurveEndMargin(curveLength);
    reducedLength = longCurveReducedLength(curveLength);
    return kSuccess;
}

int Interpolation::getSamplePointsIndex(std::vector<int>& sampleIndex)
{
    const int n = static_cast<int>(inputPoints.size());
    int sampleCount = 0;
    int endMargin = 0;
    int reducedLength = 0;
    const int result = getSamplingParameter(n, sampleCount, endMargin, reducedLength);
    if (result < 0) {
        msgQueue.setError(kSamplingParameterErrorText + num2String(result));
        return result;
    }
    if (n * kMaximumSampleShare > sampleCount) {
        appendSampleIndexes(n, sampleCount, endMargin, sampleIndex);
    }
    return result;
}

int Interpolation::parametricCurve(std::vector<cv::Point> samplePoints, std::vector<double>& tValues,
                                   std::vector<double>& tSteps, cv::Mat& slopes)
{
    if (samplePoints.size() < kMinimumFitPoints) {
        msgQueue.setError(kTooFewFitPointsText);
        return kErrorTooFewCurvePoints;
    }
    std::vector<double> t = chordLengthParameters(samplePoints);
    std::vector<double> h = intervals(t);
    // O(n): the system is tridiagonal. The dense inverse it replaces (solveNotAKnotSlopes) stays
    // as the reference that the tests hold this solve to.
    NotAKnotSystem system = notAKnotSystemOf(samplePoints, t, h);
    slopes = solveTridiagonal(std::move(system.matrix), system.rightHandSide);
    tValues = std::move(t);
    tSteps = std::move(h);
    return kSuccess;
}

int Interpolation::getPoints(std::vector<cv::Point>& curvePoints)
{
    if (inputPoints.size() < kMinimumInputPoints) {
        msgQueue.setError(kTooFewInputPointsText);
        return kErrorTooFewInputPoints;
    }
    std::vector<int> sampleIndex;
    const int planResult = getSamplePointsIndex(sampleIndex);
    if (planResult < 0) {
        msgQueue.setError(kSamplePointsIndexErrorText + num2String(planResult));
        return planResult;
    }
    const std::vector<cv::Point> samples = pickSamplePoints(inputPoints, sampleIndex);
    std::vector<double> tValues;
    std::vector<double> tSteps;
    cv::Mat slopes;
    const int fitResult = parametricCurve(samples, tValues, tSteps, slopes);
    if (fitResult < 0) {
        msgQueue.setWarning(kParametricCurveErrorText + num2String(fitResult));
        return useInputPoints(inputPoints, msgQueue, curvePoints);
    }
    const int span = sampleIndex.back() - sampleIndex.front();
    // Built apart so that the caller never receives part of a curve.
    std::vector<cv::Point> curve;
    if (!evaluateCurve(samples, span, tValues, tSteps, slopes, curve)) {
        msgQueue.setWarning(kUnrepresentableCurveText);
        return useInputPoints(inputPoints, msgQueue, curvePoints);
    }
    curvePoints.insert(curvePoints.end(), curve.begin(), curve.end());
    return fitResult;
}

int Interpolation::getMsgQueue(MessageQueue& queue)
{
    queue = msgQueue;
    return 0;
}
