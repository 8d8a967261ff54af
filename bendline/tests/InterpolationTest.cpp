/*
 * Checks curve resampling in three stages: the choice of sample points, the slopes fitted through
 * them, and the curve points and messages that come out at the end. Expected values come from
 * worked cases, from SciPy reference tables and from relations between two runs, such as scaling
 * by a power of two. Small helpers build inputs, run one fit and read back the message queue. An
 * Interpolation object collects messages over its calls, so tests that compare whole message lists
 * depend on which calls came before.
 */
#include <bendline/Interpolation.hpp>

#include "reference/ScipyReference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace {

using Points = std::vector<cv::Point>;
using Texts = std::deque<std::string>;

// The texts are spelled out again here, not shared with the library, so that a change to a message
// there fails a test.
const std::string kShort = "Short Curve detected";
const std::string kLong = "Long Curve detected";
const std::string kTooFewFit = "Noe enouth inputs to calculate parametric curve coefficients";
// The fixed text ends in a blank and getPoints appends the fit's result, here -301 for fewer than
// four sample points.
const std::string kFitFailed = "Error in parametricCurve(). Error Number : -301";
const std::string kUsingInput = "Using input points";
const std::string kTooFewInput = "Not enough input points to calculate curve";
const std::string kUnrepresentable = "Curve coordinates not finite or outside the integer range";

/// A gently bent, deterministic axis of n points, like a traced chromosome.
Points bentAxis(int n)
{
    Points points;
    for (int i = 0; i < n; ++i) {
        // y grows by 3 per point, so no two points coincide and every chord has a positive length;
        // x stays within 38 to 62.
        points.emplace_back(50 + static_cast<int>(std::lround(12.0 * std::sin(i / 9.0))), 3 * i);
    }
    return points;
}

// getMsgQueue assigns the object's queue without clearing it, so a later call returns the earlier
// messages as well.
Texts messagesOf(Interpolation& interpolation)
{
    MessageQueue queue;
    interpolation.getMsgQueue(queue);
    return queue.getAll();
}

// Reads the entries as double, so the matrix must be CV_64F and have a column of this index.
std::vector<double> column(const cv::Mat& slopes, int index)
{
    std::vector<double> values;
    for (int row = 0; row < slopes.rows; ++row) {
        values.push_back(slopes.at<double>(row, index));
    }
    return values;
}

void expectAllNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    // Guards the indexing of expected below. A failed ASSERT leaves only this helper; the calling
    // test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "entry " << i;
    }
}

struct Fit {
    int result;
    std::vector<double> tValues;
    std::vector<double> tSteps;
    cv::Mat slopes;
};

Fit fit(const Points& points)
{
    // parametricCurve works on its argument alone; the points given to the constructor matter only
    // to the sampling plan and getPoints.
    Interpolation interpolation(points);
    Fit out;
    out.result = interpolation.parametricCurve(points, out.tValues, out.tSteps, out.slopes);
    return out;
}

Points scaled(const Points& points, int factor)
{
    Points out;
    for (const cv::Point& p : points) {
        // The product is formed in int, so callers must keep it in range: 3 * 2^29 = 1610612736
        // still fits.
        out.emplace_back(p.x * factor, p.y * factor);
    }
    return out;
}

} // namespace

// ---- Sampling plan ----

struct PlanCase {
    int n;
    // 16 marks a short curve of up to 39 points, 0 a long one; neither is a failure.
    int result;
    int sampleCount;
    int endMargin;
    int reducedLength;
    // Empty when a quarter of n does not exceed the sample count: n = 8 gives 2 > 2, which is
    // false, while n = 9 gives 2.25 > 2 and picks two indexes.
    std::vector<int> indexes;
};

TEST(SamplingPlan, WorkedResults)
{
    // Several lengths sit on rounding ties. For n = 18 the margin is 18 / 12 = 1.5, which rounds
    // to 2, but for n = 30 it is 2.5, which also rounds to 2. The middle index for n = 18 is
    // rounded while 1-based: 3 + 13 / 2 = 9.5 becomes 10, hence index 9; rounding the 0-based 8.5
    // would give 8. For n = 45 the nudge of 0.01 lifts the reduced length from 18 to 19.
    const PlanCase cases[] = {
        {0, 16, 0, 0, 0, {}},
        {1, 16, 1, 0, 1, {}},
        {4, 16, 1, 0, 4, {}},
        {5, 16, 1, 0, 5, {4}},
        {6, 16, 1, 0, 6, {5}},
        {7, 16, 2, 1, 7, {}},
        {8, 16, 2, 1, 8, {}},
        {9, 16, 2, 1, 9, {1, 7}},
        {13, 16, 3, 1, 13, {1, 6, 11}},
        {18, 16, 3, 2, 18, {2, 9, 15}},
        {19, 16, 4, 2, 19, {2, 7, 11, 16}},
        {28, 16, 5, 2, 28, {2, 8, 13, 19, 25}},
        {30, 16, 5, 2, 30, {2, 8, 15, 21, 27}},
        {39, 16, 7, 3, 39, {3, 8, 14, 19, 24, 30, 35}},
        {40, 0, 6, 4, 17, {4, 10, 16, 23, 29, 35}},
        {44, 0, 7, 4, 18, {4, 10, 16, 21, 27, 33, 39}},
        {45, 0, 7, 4, 19, {4, 10, 16, 22, 28, 34, 40}},
        {53, 0, 8, 6, 22, {6, 12, 17, 23, 29, 35, 40, 46}},
        {100, 0, 15, 10, 41, {10, 16, 21, 27, 33, 38, 44, 49, 55, 61, 66, 72, 78, 83, 89}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        Interpolation interpolation(bentAxis(c.n));
        // Starting at -1, a value that none of the cases expects, shows up an output that was left
        // unassigned.
        int sampleCount = -1;
        int endMargin = -1;
        int reducedLength = -1;
        EXPECT_EQ(interpolation.getSamplingParameter(c.n, sampleCount, endMargin, reducedLength), c.result);
        EXPECT_EQ(sampleCount, c.sampleCount);
        EXPECT_EQ(endMargin, c.endMargin);
        EXPECT_EQ(reducedLength, c.reducedLength);

        std::vector<int> indexes;
        EXPECT_EQ(interpolation.getSamplePointsIndex(indexes), c.result);
        EXPECT_EQ(indexes, c.indexes);

        const std::string& message = c.n <= 39 ? kShort : kLong;
        // The text appears twice because getSamplePointsIndex calls getSamplingParameter itself,
        // after the direct call above has already posted it once.
        EXPECT_EQ(messagesOf(interpolation), Texts({message, message}));
    }
}

TEST(SamplingPlan, ExtremeLengthsStayDefined)
{
    // The length is passed as an argument, so the extremes can be tested without a point list of
    // that size.
    Interpolation interpolation({});
    int sampleCount = 0;
    int endMargin = 0;
    int reducedLength = 0;
    // 2147483647 / 7 rounds to the float 306783392; k = 429496729 is odd, so its half rounds to even.
    EXPECT_EQ(interpolation.getSamplingParameter(INT_MAX, sampleCount, endMargin, reducedLength), 0);
    EXPECT_EQ(sampleCount, 306783392);
    EXPECT_EQ(endMargin, 214748364);
    EXPECT_EQ(reducedLength, 858993459);
    // Any length up to 39, negative ones included, is a short curve.
    EXPECT_EQ(interpolation.getSamplingParameter(INT_MIN, sampleCount, endMargin, reducedLength), 16);
    // -2147483648 / 6 is about -357913941.3; floats of this size are 32 apart, and the nearest one
    // is -357913952. The ceiling then changes nothing.
    EXPECT_EQ(sampleCount, -357913952);
    EXPECT_EQ(endMargin, -178956971);
    EXPECT_EQ(reducedLength, INT_MIN);
}

TEST(SamplingPlan, AppendsBehindExistingIndexes)
{
    Interpolation interpolation(bentAxis(13));
    // Values that the plan for 13 points cannot produce, so that kept and appended entries are
    // easy to tell apart.
    std::vector<int> indexes = {99, 98};
    interpolation.getSamplePointsIndex(indexes);
    EXPECT_EQ(indexes, std::vector<int>({99, 98, 1, 6, 11}));
}

// ---- Curve fit ----

struct LineCase {
    const char* name;
    Points points;
    std::vector<double> tValues;
    // Slopes are per unit of t, which runs from 0 to 1 over the whole line, so they equal the
    // total displacement: 12 and 16 for the line from (0, 0) to (12, 16).
    double slopeX;
    double slopeY;
};

TEST(CurveFit, StraightLinesHaveOneSlopeEverywhere)
{
    const LineCase cases[] = {
        {"uneven steps", {{0, 0}, {1, 0}, {3, 0}, {6, 0}}, {0, 1.0 / 6, 0.5, 1}, 6, 0},
        {"even steps", {{0, 0}, {3, 4}, {6, 8}, {9, 12}, {12, 16}}, {0, 0.25, 0.5, 0.75, 1}, 12, 16},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Fit result = fit(c.points);
        ASSERT_EQ(result.result, 0);
        expectAllNear(result.tValues, c.tValues, 1e-9);
        ASSERT_EQ(result.tSteps.size(), c.tValues.size() - 1);
        for (std::size_t k = 0; k < result.tSteps.size(); ++k) {
            EXPECT_NEAR(result.tSteps[k], c.tValues[k + 1] - c.tValues[k], 1e-9);
        }
        ASSERT_EQ(result.slopes.type(), CV_64F);
        ASSERT_EQ(result.slopes.rows, static_cast<int>(c.points.size()));
        ASSERT_EQ(result.slopes.cols, 2);
        expectAllNear(column(result.slopes, 0), std::vector<double>(c.points.size(), c.slopeX), 1e-9);
        expectAllNear(column(result.slopes, 1), std::vector<double>(c.points.size(), c.slopeY), 1e-9);
    }
}

TEST(CurveFit, UnequalIntervalsUseTheCrossedRows)
{
    // The chords are 5, 6, 5 and 10 long, 26 in total, which gives the parameters below. With
    // neighbouring intervals unequal, swapping the two weights in an inner row would change the
    // slopes; equal intervals would hide that.
    const Fit result = fit({{0, 0}, {3, 4}, {3, 10}, {0, 14}, {8, 20}});
    ASSERT_EQ(result.result, 0);
    expectAllNear(result.tValues, {0, 5.0 / 26, 11.0 / 26, 8.0 / 13, 1}, 1e-9);
    // Exact comparison is justified at both ends: the first parameter is 0 divided by the total,
    // and the last is the total divided by itself.
    EXPECT_EQ(result.tValues.front(), 0.0);
    EXPECT_EQ(result.tValues.back(), 1.0);
    // The expected slopes are given to three significant digits, hence the wide tolerance.
    expectAllNear(column(result.slopes, 0), {20.7, 9.62, -11.0, -14.7, 78.6}, 0.05);
    expectAllNear(column(result.slopes, 1), {14.5, 25.3, 24.1, 18.0, 15.2}, 0.05);
}

// Regression against an independent reference: knot slopes of SciPy's not-a-knot CubicSpline,
// written to reference/ScipyReference.hpp by reference/make_scipy_reference.py.
TEST(CurveFit, MatchesScipyNotAKnotSlopes)
{
    constexpr double kRelative = 1e-9;
    for (const ScipySlopesCase& c : scipySlopesCases()) {
        SCOPED_TRACE(c.name);
        const Fit result = fit(c.points);
        ASSERT_EQ(result.result, 0);
        ASSERT_EQ(result.slopes.rows, static_cast<int>(c.slopes.size()));
        for (int row = 0; row < result.slopes.rows; ++row) {
            for (int col = 0; col < 2; ++col) {
                const double expected = c.slopes[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                EXPECT_NEAR(result.slopes.at<double>(row, col), expected,
                            kRelative * std::max(std::fabs(expected), 1.0))
                    << "row " << row << ", column " << col;
            }
        }
    }
}

TEST(CurveFit, OutputsAreReplacedNotAppended)
{
    Interpolation interpolation({});
    std::vector<double> tValues = {7, 7, 7, 7, 7, 7, 7};
    std::vector<double> tSteps = {7};
    // Wrong in both size and element type on purpose: the fit must hand back its own 4 x 2 CV_64F
    // matrix whatever the caller passed in.
    cv::Mat slopes = cv::Mat::ones(3, 3, CV_32F);
    ASSERT_EQ(interpolation.parametricCurve({{0, 0}, {1, 0}, {3, 0}, {6, 0}}, tValues, tSteps, slopes), 0);
    EXPECT_EQ(tValues.size(), 4U);
    EXPECT_EQ(tSteps.size(), 3U);
    EXPECT_EQ(slopes.rows, 4);
    EXPECT_EQ(slopes.cols, 2);
    EXPECT_EQ(slopes.type(), CV_64F);
    EXPECT_TRUE(messagesOf(interpolation).empty());
}

TEST(CurveFit, ThreePointsFailAndLeaveOutputsAlone)
{
    Interpolation interpolation({});
    std::vector<double> tValues = {1, 2};
    std::vector<double> tSteps = {3};
    cv::Mat slopes = cv::Mat::ones(2, 2, CV_64F);
    const uchar* slopeData = slopes.data;
    EXPECT_EQ(interpolation.parametricCurve({{0, 0}, {1, 1}, {2, 2}}, tValues, tSteps, slopes), -301);
    EXPECT_EQ(tValues, std::vector<double>({1, 2}));
    EXPECT_EQ(tSteps, std::vector<double>({3}));
    // Comparing the data pointer also catches a matrix that was reallocated with the same
    // contents.
    EXPECT_EQ(slopes.data, slopeData);
    MessageQueue queue;
    interpolation.getMsgQueue(queue);
    EXPECT_EQ(queue.getErrors(), Texts({kTooFewFit}));
    // Only the fit's own error is posted here; the numbered warning and the fallback text are
    // added by getPoints.
    EXPECT_EQ(queue.getAll(), Texts({kTooFewFit}));
}

TEST(CurveFit, CoincidentPointsStillSucceed)
{
    const Fit repeated = fit({{0, 0}, {4, 3}, {4, 3}, {8, 0}, {12, 3}});
    EXPECT_EQ(repeated.result, 0);
    EXPECT_EQ(repeated.tSteps[1], 0.0);
    // The zero interval is used as a divisor, so the slopes are not finite, yet the fit reports
    // success. getPoints catches such a curve later, when it evaluates it.
    EXPECT_FALSE(cv::checkRange(repeated.slopes));

    const Fit allEqual = fit({{5, 5}, {5, 5}, {5, 5}, {5, 5}});
    EXPECT_EQ(allEqual.result, 0);
    // With a total length of 0 the parameters are divided by 1 instead, so they stay 0 and do not
    // become NaN.
    EXPECT_EQ(allEqual.tValues, std::vector<double>(4, 0.0));
    EXPECT_EQ(allEqual.tSteps, std::vector<double>(3, 0.0));
}

TEST(CurveFit, ChordLengthsStayExactAcrossTheWholeIntRange)
{
    // The first chord's sum of squares, 2 * (2^32 - 1)^2, is past any 64-bit type.
    const Fit result = fit({{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, 0}, {0, 0}});
    ASSERT_EQ(result.result, 0);
    const double diagonal = std::sqrt(2.0) * 4294967295.0;
    // The 2.0 makes the product a double; 2 * INT_MAX in int would overflow. The last two chords
    // are INT_MAX long each.
    const double total = diagonal + 2.0 * INT_MAX;
    expectAllNear(result.tValues, {0, diagonal / total, (diagonal + INT_MAX) / total, 1}, 1e-12);
}

TEST(CurveFit, ScalingByAPowerOfTwoIsExactPastTheIntRangeOfDifferences)
{
    // Differences of up to 6 * 2^29 overflow int; formed in 64 bits, scaling stays exact.
    const Points small = {{-3, -2}, {3, -1}, {2, 3}, {-3, 2}, {1, -3}};
    constexpr int kFactor = 1 << 29;
    const Fit reference = fit(small);
    const Fit large = fit(scaled(small, kFactor));
    ASSERT_EQ(large.result, 0);
    // A power of two changes only the exponents, so each chord length is exactly 2^29 times the
    // small one and the factor cancels in the division by the total. Hence equality without a
    // tolerance.
    EXPECT_EQ(large.tValues, reference.tValues);
    EXPECT_EQ(large.tSteps, reference.tSteps);
    const cv::Mat expected = reference.slopes * kFactor;
    EXPECT_EQ(cv::norm(large.slopes, expected, cv::NORM_INF), 0.0);
}

// ---- Curve points ----

struct CurveCase {
    int n;
    // On success this is the fit's 0, not the plan's 16, even for a short curve such as n = 19.
    int result;
    std::size_t appended;
    Texts messages;
};

TEST(CurvePoints, CountsResultsAndMessageOrder)
{
    // Order of posting: the plan's info, the fit's own error, the numbered warning from getPoints,
    // then the fallback. Three input points stop before the plan, so that case has no short-curve
    // text.
    const Texts fallback = {kShort, kTooFewFit, kFitFailed, kUsingInput};
    // 19 is the shortest input with four sample points, ceil(19 / 6) = 4; 18 gives three and falls
    // back.
    const CurveCase cases[] = {
        {3, -300, 0, {kTooFewInput}}, {4, 300, 4, fallback}, {18, 300, 18, fallback},
        {19, 0, 15, {kShort}},        {40, 0, 32, {kLong}},  {100, 0, 80, {kLong}},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        const Points input = bentAxis(c.n);
        Interpolation interpolation(input);
        Points curve;
        EXPECT_EQ(interpolation.getPoints(curve), c.result);
        EXPECT_EQ(curve.size(), c.appended);
        EXPECT_EQ(messagesOf(interpolation), c.messages);
        if (c.result == 300) {
            // The fallback returns the whole input, including the end margins that a fitted curve
            // leaves out.
            EXPECT_EQ(curve, input);
        }
    }
}

TEST(CurvePoints, FallbackPostsEachKindOfMessage)
{
    Interpolation interpolation(bentAxis(10));
    Points curve;
    ASSERT_EQ(interpolation.getPoints(curve), 300);
    MessageQueue queue;
    interpolation.getMsgQueue(queue);
    EXPECT_EQ(queue.getInfos(), Texts({kShort}));
    // Ten points give two samples, too few to fit. The fallback text counts as an error although
    // the result, 300, is positive.
    EXPECT_EQ(queue.getErrors(), Texts({kTooFewFit, kUsingInput}));
    EXPECT_EQ(queue.getWarnings(), Texts({kFitFailed}));
}

TEST(CurvePoints, StartAtTheFirstSamplePoint)
{
    for (const int n : {19, 27, 40, 53, 100}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const Points input = bentAxis(n);
        Interpolation interpolation(input);
        int sampleCount = 0;
        int endMargin = 0;
        int reducedLength = 0;
        interpolation.getSamplingParameter(n, sampleCount, endMargin, reducedLength);
        Points curve;
        ASSERT_EQ(interpolation.getPoints(curve), 0);
        // One point per index from the first sample to the last: for n = 40 with a margin of 4,
        // indexes 4 to 35 give 32 points.
        ASSERT_EQ(curve.size(), static_cast<std::size_t>(n - 2 * endMargin));
        EXPECT_EQ(curve.front(), input[static_cast<std::size_t>(endMargin)]);
    }
}

TEST(CurvePoints, StraightAxisEndsOffItsLastSamplePoint)
{
    // Sample points y = 8, 28, 44, 64 of a vertical line, every slope 56. On a segment from q with
    // length h, y(d) = q + 56 d + 28 d^2 - 56 h d / 3 at d = k / 14: the last segment ends at
    // 64 + h^2 * 56 / 6 = 65.19, the kept offset, not at 64.
    Points input;
    for (int i = 0; i < 19; ++i) {
        input.emplace_back(20, 4 * i);
    }
    Interpolation interpolation(input);
    Points curve;
    ASSERT_EQ(interpolation.getPoints(curve), 0);
    // Values inside the segments also leave the multiples of 4, but by less than half a pixel: the
    // one before the last is 44 + 16 + 2.29 - 1.90 = 60.38, which rounds to 60.
    const std::vector<int> rows = {8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 65};
    Points expected;
    for (const int y : rows) {
        expected.emplace_back(20, y);
    }
    EXPECT_EQ(curve, expected);
}

// Regression against an independent reference: SciPy's knot slopes evaluated with the kept
// segment cubics by reference/make_scipy_reference.py.
TEST(CurvePoints, MatchScipyBasedEvaluation)
{
    for (const ScipyCurveCase& c : scipyCurveCases()) {
        SCOPED_TRACE(c.name);
        Interpolation interpolation(c.input);
        Points curve;
        ASSERT_EQ(interpolation.getPoints(curve), 0);
        EXPECT_EQ(curve, c.curve);
    }
}

TEST(CurvePoints, ExistingPointsAreKept)
{
    const Points before = {{-1, -1}, {-2, -2}};
    // 10 points take the fallback and 40 the fitted curve, so both places that append to the
    // caller's list are covered.
    for (const int n : {10, 40}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const Points input = bentAxis(n);
        Interpolation interpolation(input);
        Points curve = before;
        Points fresh;
        const int result = interpolation.getPoints(curve);
        EXPECT_EQ(interpolation.getPoints(fresh), result);
        ASSERT_EQ(curve.size(), before.size() + fresh.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), curve.begin()));
        EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), curve.begin() + 2));
    }
}

struct UnrepresentableCase {
    const char* name;
    Points input;
};

namespace {

Points lineEndingAt(int lastSample, int step)
{
    // Sample points 2, 7, 11, 16 of 19; the curve overshoots its last sample point by h^2*s/6.
    Points points;
    for (int i = 0; i < 19; ++i) {
        // Index 16, the last sample, holds lastSample itself, and points 17 and 18 repeat its
        // coordinate, so the input stays within int. With a step of 1000 the samples span 14000
        // and the last interval is 5 / 14, so the curve runs about 298 past the end.
        const int offset = std::min(16, i) - 16;
        points.emplace_back(lastSample + offset * step, i);
    }
    return points;
}

} // namespace

TEST(CurvePoints, UnrepresentableCoordinatesFallBackToTheInputPoints)
{
    Points allEqual(19, cv::Point(7, 7));
    Points returning = bentAxis(19);
    // Indexes 7 and 11 are the second and third sample points, so the fit gets an interval of
    // length 0. Repeating a point that is not sampled would have no effect.
    returning[11] = returning[7];
    const UnrepresentableCase cases[] = {
        {"all points equal", allEqual},
        {"axis returns to a sample point", returning},
        {"past INT_MAX", lineEndingAt(INT_MAX, 1000)},
        {"past INT_MIN", lineEndingAt(INT_MIN, -1000)},
    };
    const Points before = {{1, 2}};
    for (const UnrepresentableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Interpolation interpolation(c.input);
        // The point already present shows that a failed evaluation leaves behind no partial curve:
        // only the input follows it.
        Points curve = before;
        EXPECT_EQ(interpolation.getPoints(curve), 300);
        Points expected = before;
        expected.insert(expected.end(), c.input.begin(), c.input.end());
        EXPECT_EQ(curve, expected);

        MessageQueue queue;
        interpolation.getMsgQueue(queue);
        // No numbered fit warning appears, because the fit itself succeeds and only the evaluation
        // of the curve is rejected.
        EXPECT_EQ(queue.getAll(), Texts({kShort, kUnrepresentable, kUsingInput}));
        EXPECT_EQ(queue.getWarnings(), Texts({kUnrepresentable}));
        EXPECT_EQ(queue.getErrors(), Texts({kUsingInput}));
    }
}

TEST(CurvePoints, LargeCoordinatesGiveTheScaledCurve)
{
    // Consecutive sample points 6 * 2^29 apart: their differences overflow int. Only the
    // sample points 2, 7, 11, 16 of the 19 shape the curve.
    Points small(19, cv::Point(0, 0));
    const Points samples = {{-3, -2}, {3, -1}, {2, 3}, {-3, 2}};
    const int sampleIndexes[] = {2, 7, 11, 16};
    for (std::size_t k = 0; k < samples.size(); ++k) {
        small[static_cast<std::size_t>(sampleIndexes[k])] = samples[k];
    }
    // A middle scale serves as the reference, since rounding at scale 1 would be magnified by 2^29
    // and make the comparison far too loose.
    constexpr int kMidFactor = 1 << 20;
    constexpr int kLargeFactor = 1 << 29;
    constexpr double kRatio = kLargeFactor / kMidFactor;

    Interpolation mid(scaled(small, kMidFactor));
    Interpolation large(scaled(small, kLargeFactor));
    Points midCurve;
    Points largeCurve;
    ASSERT_EQ(mid.getPoints(midCurve), 0);
    ASSERT_EQ(large.getPoints(largeCurve), 0);
    // Ends the test on a size mismatch, since the loop below indexes both curves by the length of
    // one.
    ASSERT_EQ(largeCurve.size(), midCurve.size());
    EXPECT_EQ(largeCurve.front(), cv::Point(-3 * kLargeFactor, -2 * kLargeFactor));
    // Both are the same unrounded curve, scaled exactly; only the rounding differs.
    const double tolerance = kRatio * 0.5 + 0.5;
    for (std::size_t k = 0; k < midCurve.size(); ++k) {
        EXPECT_NEAR(largeCurve[k].x, kRatio * midCurve[k].x, tolerance) << "point " << k;
        EXPECT_NEAR(largeCurve[k].y, kRatio * midCurve[k].y, tolerance) << "point " << k;
    }
}
