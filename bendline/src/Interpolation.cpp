// The curve fit and the resampling: the steps in order, their fallbacks and messages.
#include <bendline/Interpolation.hpp>

#include <cstddef>
#include <string>
#include <utility>

#include "CurveEvaluation.hpp"
#include "NotAKnotSystem.hpp"
#include "TridiagonalSolve.hpp"

namespace {

// The spline needs four knots; so does a curve.
constexpr std::size_t kMinimumFitPoints = 4;
constexpr std::size_t kMinimumInputPoints = 4;

// Hosts match on these texts, typos and blanks included.
const char* const kSamplePointsIndexErrorText = "Error in getSamplePointsIndex(). Error number :";
const char* const kParametricCurveErrorText = "Error in parametricCurve(). Error Number : ";
const char* const kTooFewFitPointsText = "Noe enouth inputs to calculate parametric curve coefficients";
const char* const kTooFewInputPointsText = "Not enough input points to calculate curve";
const char* const kUsingInputPointsText = "Using input points";
const char* const kUnrepresentableCurveText = "Curve coordinates not finite or outside the integer range";

std::vector<cv::Point> pickSamplePoints(const std::vector<cv::Point>& points, const std::vector<int>& sampleIndex)
{
    std::vector<cv::Point> samples;
    samples.reserve(sampleIndex.size());
    for (const int index : sampleIndex) {
        samples.push_back(points[static_cast<std::size_t>(index)]);
    }
    return samples;
}

/// The fallback when no curve can be given: says so and hands back the input points.
int useInputPoints(const std::vector<cv::Point>& inputPoints, MessageQueue& queue, std::vector<cv::Point>& curvePoints)
{
    queue.setError(kUsingInputPointsText);
    curvePoints.insert(curvePoints.end(), inputPoints.begin(), inputPoints.end());
    return Interpolation::kUsedInputPoints;
}

} // namespace

Interpolation::Interpolation(std::vector<cv::Point> points) : inputPoints(std::move(points)) {}

int Interpolation::parametricCurve(std::vector<cv::Point> samplePoints, std::vector<double>& tValues,
                                   std::vector<double>& tSteps, cv::Mat& slopes)
{
    if (samplePoints.size() < kMinimumFitPoints) {
        msgQueue.setError(kTooFewFitPointsText);
        return kErrorTooFewCurvePoints;
    }
    std::vector<double> t = chordLengthParameters(samplePoints);
    std::vector<double> h = intervals(t);
    // O(n): the system is tridiagonal. The tests hold this solve to a dense reference.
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
