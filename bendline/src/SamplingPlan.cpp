// The sampling plan: how many of a traced curve's points the fit goes through, and which.
#include <bendline/Interpolation.hpp>

#include <cmath>
#include <cstdint>
#include <string>

#include "RoundHalfToEven.hpp"

namespace {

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

// Hosts match on these texts.
const char* const kShortCurveText = "Short Curve detected";
const char* const kLongCurveText = "Long Curve detected";
const char* const kSamplingParameterErrorText = "Error in getSamplingParameters(). Error number: ";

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

} // namespace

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
