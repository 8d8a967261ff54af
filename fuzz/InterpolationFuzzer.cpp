// Feeds Interpolation point lists with duplicates and extreme coordinates and any curve
// length, and checks the contract: the planner's results and messages, sample indexes inside
// the list, the fit's outputs replaced or untouched, and getPoints appending either the
// n - 2 * endMargin curve points or exactly the input points.
#include <bendline/Interpolation.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

#include "FuzzInput.hpp"

namespace {

using namespace fuzz_values;

// Highest list length drawn: the entry point takes a 16-bit read modulo 321, so lists run from 0
// to 320 points.
constexpr int kMaxCurvePoints = 320;
// parametricCurve alone gets a short prefix of the list: the whole list already reaches the fit
// through getPoints, and short fits leave the fuzzer more runs for the rest.
constexpr int kMaxFitPoints = 48;
// Last length on the short side of the planner's boundary: checkPlan expects kShortCurve up to 39,
// negative lengths included, and kSuccess from 40 on.
constexpr int kLongestShortCurve = 39;
// Below 19 points the plan yields at most three sample points: too few to fit.
constexpr int kShortestFittedCurve = 19;
const cv::Point kSentinelPoint(-4242, 4343);

// Mostly small steps (a traced axis), now and then a repeat, a jump or an extreme coordinate.
std::vector<cv::Point> readPoints(FuzzInput& input, int count)
{
    // The three step kinds share one branch and only weight the draw: of the 256 byte values, 111
    // give a step and 36 or 37 give each other kind. Once the input has run out, every byte reads
    // 0, so each remaining point is a step of (-3, -3).
    enum Kind { Step, StepAgain, StepOnceMore, Absolute, RepeatPrevious, Extreme, AnyInt, Count };
    static const int kExtremes[] = {kIntMin, kIntMin + 1, -(1 << 30), -1, 0, 1, 1 << 30, kIntMax - 1, kIntMax};
    std::vector<cv::Point> points;
    for (int i = 0; i < count; ++i) {
        const int kind = input.byte() % Count;
        // The first point steps from the origin, or repeats it.
        const cv::Point previous = points.empty() ? cv::Point(0, 0) : points.back();
        if (kind == Step || kind == StepAgain || kind == StepOnceMore) {
            // x is read in a statement of its own because C++ leaves the evaluation order of
            // arguments open; with both reads in one call, the same seed could swap its
            // coordinates under another compiler. The step is -3 to 3, and previous may already be
            // at an end of int, hence wrappingAdd.
            const int x = wrappingAdd(previous.x, input.byte() % 7 - 3);
            points.emplace_back(x, wrappingAdd(previous.y, input.byte() % 7 - 3));
        } else if (kind == Absolute) {
            const int x = input.byte();
            points.emplace_back(x, input.byte());
        } else if (kind == RepeatPrevious) {
            points.push_back(previous);
        } else if (kind == Extreme) {
            const int x = kExtremes[input.byte() % (sizeof kExtremes / sizeof kExtremes[0])];
            points.emplace_back(x, kExtremes[input.byte() % (sizeof kExtremes / sizeof kExtremes[0])]);
        } else {
            const int x = input.int32();
            points.emplace_back(x, input.int32());
        }
    }
    return points;
}

struct Plan {
    int result = 0;
    int sampleCount = 0;
    int endMargin = 0;
    int reducedLength = 0;
};

// The plan for a curve of `curveLength` points, from a fresh object; its messages go to `messages`.
Plan planFor(int curveLength, MessageQueue& messages)
{
    // The planner gets an empty point list, so the plan can depend on nothing but curveLength, and
    // a new object means that the queue holds this call's messages alone, which checkPlan counts.
    Interpolation planner({});
    Plan plan;
    plan.result = planner.getSamplingParameter(curveLength, plan.sampleCount, plan.endMargin, plan.reducedLength);
    planner.getMsgQueue(messages);
    return plan;
}

Plan planFor(int curveLength)
{
    MessageQueue unused;
    return planFor(curveLength, unused);
}

// Takes any int. Result, message and the kept length of a short curve are checked for negative
// lengths too; the bounds further down apply from 0 up. For 40 they allow at most 7 samples, an
// end margin of 5 and a reduced length of 40.
void checkPlan(int curveLength)
{
    MessageQueue messages;
    const Plan plan = planFor(curveLength, messages);
    const bool shortCurve = curveLength <= kLongestShortCurve;
    FUZZ_CHECK(plan.result == (shortCurve ? Interpolation::kShortCurve : Interpolation::kSuccess), "plan result");
    FUZZ_CHECK(messages.getAll().size() == 1 && messages.getInfos().size() == 1, "plan posts one information");
    FUZZ_CHECK(messages.getInfos().front() == (shortCurve ? "Short Curve detected" : "Long Curve detected"),
               "plan message text");
    if (shortCurve) {
        FUZZ_CHECK(plan.reducedLength == curveLength, "short curve keeps its length");
    }
    if (curveLength >= 0) {
        const int n = curveLength;
        FUZZ_CHECK(plan.sampleCount >= 0 && plan.sampleCount <= n / 6 + 1, "sample count out of range");
        FUZZ_CHECK(plan.endMargin >= 0 && plan.endMargin <= n / 10 + 1, "end margin out of range");
        FUZZ_CHECK(plan.reducedLength >= 0 && plan.reducedLength <= n, "reduced length out of range");
    }
}

// `n` must be the number of points `interpolation` was built from, since the expected values come
// from a separate plan for that length.
void checkSampleIndexes(Interpolation& interpolation, int n)
{
    const Plan plan = planFor(n);
    // No valid index is negative, so -17 in front shows whether the call appended or overwrote.
    std::vector<int> indexes{-17};
    const int result = interpolation.getSamplePointsIndex(indexes);
    FUZZ_CHECK(result == plan.result, "sample indexes return the plan's result");
    FUZZ_CHECK(indexes.front() == -17, "sample indexes cleared the list");
    const std::vector<int> added(indexes.begin() + 1, indexes.end());
    // An empty addition is accepted, and front() and back() below need at least one element.
    if (added.empty()) {
        return;
    }
    FUZZ_CHECK(std::is_sorted(added.begin(), added.end()), "sample indexes not ascending");
    // As the order was checked just before, the two ends bound every index between them.
    FUZZ_CHECK(added.front() >= 0 && added.back() < n, "sample index outside the list");
    FUZZ_CHECK(added.back() == n - plan.endMargin - 1, "last sample index");
    // A single sample is held to the last-index rule alone: with n = 100 and a margin of 5 that is
    // 94, not 5.
    FUZZ_CHECK(added.size() == 1 || added.front() == plan.endMargin, "first sample index");
    // A plan of zero samples may still add one index.
    FUZZ_CHECK(static_cast<int>(added.size()) == std::max(plan.sampleCount, 1), "sample index count");
}

bool allEqual(const std::vector<cv::Point>& points)
{
    return std::all_of(points.begin(), points.end(), [&](const cv::Point& p) { return p == points.front(); });
}

void checkFit(const std::vector<cv::Point>& points)
{
    Interpolation interpolation(points);
    // The outputs start with recognisable contents, so that a refused fit can be seen to leave
    // them alone and a successful one to replace them.
    std::vector<double> tValues{-1.0, -2.0};
    std::vector<double> tSteps{-3.0};
    cv::Mat slopes(1, 1, CV_32SC1, cv::Scalar(77));
    // Copying a cv::Mat shares its buffer. The copy keeps that buffer alive, so an unchanged data
    // pointer proves there was no reallocation, and the 77 shows that nothing was written in
    // place.
    const cv::Mat slopesBefore = slopes;
    const int result = interpolation.parametricCurve(points, tValues, tSteps, slopes);
    MessageQueue messages;
    interpolation.getMsgQueue(messages);
    const std::size_t n = points.size();

    if (n < 4) {
        FUZZ_CHECK(result == Interpolation::kErrorTooFewCurvePoints, "short fit result");
        FUZZ_CHECK(tValues == std::vector<double>({-1.0, -2.0}) && tSteps == std::vector<double>({-3.0}),
                   "short fit touched its outputs");
        FUZZ_CHECK(slopes.data == slopesBefore.data && slopes.at<int>(0, 0) == 77, "short fit touched the slopes");
        FUZZ_CHECK(messages.getErrors().size() == 1 &&
                       messages.getErrors().front() == "Noe enouth inputs to calculate parametric curve coefficients",
                   "short fit message");
        return;
    }
    FUZZ_CHECK(result == Interpolation::kSuccess, "fit result");
    FUZZ_CHECK(messages.getAll().empty(), "a successful fit posted a message");
    // For 4 points this wants 4 values and 3 steps; appending to the initial contents would give 6
    // and 4.
    FUZZ_CHECK(tValues.size() == n && tSteps.size() == n - 1, "fit output sizes (replaced, not appended)");
    FUZZ_CHECK(slopes.rows == static_cast<int>(n) && slopes.cols == 2 && slopes.type() == CV_64FC1, "slopes shape");
    FUZZ_CHECK(tValues.front() == 0.0, "first parameter value");
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Equal neighbours are allowed because a repeated point adds no length.
        FUZZ_CHECK(std::isfinite(tValues[k + 1]) && tValues[k + 1] >= tValues[k], "parameter values ascend");
        FUZZ_CHECK(tSteps[k] == tValues[k + 1] - tValues[k], "intervals");
    }
    // A list of identical points has no length to scale by, so its parameter stays at 0; any other
    // list must end at exactly 1.
    FUZZ_CHECK(tValues.back() == (allEqual(points) ? 0.0 : 1.0), "last parameter value");
}

void checkCurve(const std::vector<cv::Point>& points)
{
    Interpolation interpolation(points);
    std::vector<cv::Point> curve{kSentinelPoint};
    const int result = interpolation.getPoints(curve);
    MessageQueue messages;
    interpolation.getMsgQueue(messages);
    const int n = static_cast<int>(points.size());
    FUZZ_CHECK(curve.front() == kSentinelPoint, "getPoints cleared the caller's list");
    const std::vector<cv::Point> added(curve.begin() + 1, curve.end());

    if (n < 4) {
        FUZZ_CHECK(result == Interpolation::kErrorTooFewInputPoints, "too few points result");
        FUZZ_CHECK(added.empty(), "too few points appended something");
        FUZZ_CHECK(messages.getAll().size() == 1 &&
                       messages.getErrors().front() == "Not enough input points to calculate curve",
                   "too few points message");
        return;
    }
    const Plan plan = planFor(n);
    const auto& all = messages.getAll();
    FUZZ_CHECK(messages.getInfos().size() == 1 && all.front() == messages.getInfos().front(),
               "one planner message, first");
    if (result == Interpolation::kUsedInputPoints) {
        FUZZ_CHECK(added == points, "fallback appends exactly the input points");
        // Lists of 4 to 18 points must fall back with exactly these four messages in this order;
        // the success path below refuses them.
        if (n < kShortestFittedCurve) {
            const std::deque<std::string> expected = {
                "Short Curve detected", "Noe enouth inputs to calculate parametric curve coefficients",
                "Error in parametricCurve(). Error Number : -301", "Using input points"};
            FUZZ_CHECK(all == expected, "too-few-samples fallback messages");
            return;
        }
        // A fitted curve that cannot be given: a warning says why, then the error.
        FUZZ_CHECK(all.size() == 3 && messages.getWarnings().size() == 1 && all[1] == messages.getWarnings().front(),
                   "fallback says why in one warning");
        FUZZ_CHECK(!all[1].empty() && all[2] == "Using input points" && messages.getErrors().size() == 1,
                   "fallback ends with its error");
        return;
    }
    FUZZ_CHECK(result == Interpolation::kSuccess, "getPoints result " + num2String(result));
    FUZZ_CHECK(n >= kShortestFittedCurve, "a curve from a list too short to fit");
    // With n = 100 and a margin of 5, 90 points are expected. At n = 19 a margin within
    // checkPlan's bound is at most 2, which leaves at least 15, so front() below has an element.
    FUZZ_CHECK(static_cast<int>(added.size()) == n - 2 * plan.endMargin, "curve point count");
    FUZZ_CHECK(added.front() == points[static_cast<std::size_t>(plan.endMargin)], "curve starts at the first sample");
    FUZZ_CHECK(all.size() == 1, "success with an error or warning");
}

} // namespace

// The order of reads is the seed layout: plan length, point count, points, then the fit's prefix
// length. Points take one to nine bytes each depending on their kind, so the position of that last
// byte shifts with them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    // This length is independent of the point list, so huge and negative plans are tried without
    // building a list. The specials sit on both sides of the boundaries at 18/19 and 39/40.
    checkPlan(input.pickInt({kIntMin, -1, 0, 4, 18, 19, 39, 40, 44, 45, 53, kIntMax}, -10, 100000));

    const int count = input.uint16() % (kMaxCurvePoints + 1);
    const std::vector<cv::Point> points = readPoints(input, count);
    // Used for the sample indexes only; checkFit and checkCurve build their own objects, so the
    // messages they count are from their own calls.
    Interpolation interpolation(points);
    checkSampleIndexes(interpolation, count);

    // A byte of 200 gives 200 % 49 = 4, the shortest prefix that is fitted; a shorter list caps
    // it, and an exhausted input gives an empty prefix.
    const auto fitCount = std::min<std::size_t>(input.byte() % (kMaxFitPoints + 1), points.size());
    checkFit(std::vector<cv::Point>(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(fitCount)));
    checkCurve(points);
    return 0;
}
