#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include <bendline/Interpolation.hpp>

#include "CurveSteps.hpp"
#include "NotAKnotSolve.hpp"
#include "TridiagonalSolve.hpp"

namespace {

cv::Mat column(std::initializer_list<double> values)
{
    cv::Mat m(static_cast<int>(values.size()), 1, CV_64F);
    int i = 0;
    for (const double v : values)
        m.at<double>(i++, 0) = v;
    return m;
}

// Deterministic entries without any dominance and with tiny diagonal entries in every fourth
// row: elimination without row interchanges loses most digits there.
TridiagonalSystem unbalancedSystem(int n)
{
    TridiagonalSystem system{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        system.below[k] = 1.0 + (i * 37 % 11);
        system.diagonal[k] = i % 4 == 0 ? 1e-10 : 0.25 + (i * 53 % 7);
        system.above[k] = 0.5 + (i * 29 % 13);
    }
    return system;
}

cv::Mat rightHandSide(int n)
{
    cv::Mat b(n, 2, CV_64F);
    for (int i = 0; i < n; ++i) {
        b.at<double>(i, 0) = (i * 31 % 17) - 8.0;
        b.at<double>(i, 1) = std::sqrt(i + 1.0);
    }
    return b;
}

// A traced chromosome axis: a pixel chain whose direction drifts with a slowly changing
// curvature, so that axes bend, wiggle and sometimes curl. Same seed, same axis everywhere
// (mt19937's output is fixed by the standard; the scaling to [0, 1) is ours).
std::vector<cv::Point> tracedAxis(std::mt19937& random, int length)
{
    constexpr double kCurvatureNoise = 0.02;
    constexpr double kCurvatureDamping = 0.98;
    constexpr double kFullTurn = 6.283185307179586;
    constexpr double kStart = 1000.0;
    const auto uniform = [&random] { return random() / 4294967296.0; };
    double x = kStart;
    double y = kStart;
    double direction = kFullTurn * uniform();
    double curvature = 0.0;
    std::vector<cv::Point> axis;
    while (static_cast<int>(axis.size()) < length) {
        curvature = kCurvatureDamping * (curvature + kCurvatureNoise * (uniform() - 0.5));
        direction += curvature;
        x += std::cos(direction);
        y += std::sin(direction);
        const cv::Point pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        if (axis.empty() || axis.back() != pixel)
            axis.push_back(pixel);
    }
    return axis;
}

double largestEntry(const cv::Mat& matrix, int column) { return cv::norm(matrix.col(column), cv::NORM_INF); }

} // namespace

// The library solves the not-a-knot system in O(n); the dense LU inverse it replaced is the
// reference. On realistic axes both must give the same slopes to 1e-12 of their size and
// exactly the same curve points.
TEST(TridiagonalSolve, MatchesTheDenseReferenceOnTracedAxes)
{
    constexpr int kAxes = 3000;
    constexpr int kShortest = 19; // the shortest axis that gets a fitted curve
    constexpr int kLengthRange = 800;
    constexpr double kSlopeAgreement = 1e-12;
    std::mt19937 random(20261222);
    for (int a = 0; a < kAxes; ++a) {
        const int length = kShortest + static_cast<int>(random() % kLengthRange);
        const std::vector<cv::Point> axis = tracedAxis(random, length);
        SCOPED_TRACE("axis " + std::to_string(a) + ", " + std::to_string(length) + " points");

        Interpolation interpolation(axis);
        std::vector<int> sampleIndex;
        interpolation.getSamplePointsIndex(sampleIndex);
        std::vector<cv::Point> samples;
        for (const int index : sampleIndex)
            samples.push_back(axis[static_cast<std::size_t>(index)]);
        std::vector<double> tValues;
        std::vector<double> tSteps;
        cv::Mat slopes;
        ASSERT_EQ(interpolation.parametricCurve(samples, tValues, tSteps, slopes), 0);

        const NotAKnotSystem system = notAKnotSystemOf(samples, tValues, tSteps);
        const cv::Mat reference = solveNotAKnotSlopes(toDenseMatrix(system.matrix), system.rightHandSide);
        for (int column = 0; column < 2; ++column) {
            EXPECT_LE(cv::norm(slopes.col(column) - reference.col(column), cv::NORM_INF),
                      kSlopeAgreement * largestEntry(reference, column));
        }

        std::vector<cv::Point> expected;
        const int span = sampleIndex.back() - sampleIndex.front();
        ASSERT_TRUE(evaluateCurve(samples, span, tValues, tSteps, reference, expected));
        std::vector<cv::Point> curve;
        ASSERT_EQ(interpolation.getPoints(curve), 0);
        ASSERT_EQ(curve, expected);
    }
}

TEST(TridiagonalSolve, ZeroLeadingPivotNeedsARowInterchange)
{
    // [0 1 0; 2 1 1; 0 1 3] x = b with x = (1, 2, 3): without pivoting the first step divides by 0.
    const TridiagonalSystem system{{0.0, 2.0, 1.0}, {0.0, 1.0, 3.0}, {1.0, 1.0, 0.0}};
    const cv::Mat x = solveTridiagonal(system, column({2.0, 7.0, 11.0}));
    ASSERT_EQ(x.rows, 3);
    EXPECT_DOUBLE_EQ(x.at<double>(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(x.at<double>(1, 0), 2.0);
    EXPECT_DOUBLE_EQ(x.at<double>(2, 0), 3.0);
}

TEST(TridiagonalSolve, AgreesWithDenseLuOnSystemsThatPivot)
{
    for (const int n : {2, 3, 4, 7, 50, 400}) {
        SCOPED_TRACE(n);
        const TridiagonalSystem system = unbalancedSystem(n);
        const cv::Mat b = rightHandSide(n);
        cv::Mat expected;
        ASSERT_TRUE(cv::solve(toDenseMatrix(system), b, expected, cv::DECOMP_LU));
        const cv::Mat x = solveTridiagonal(system, b);
        ASSERT_EQ(x.size(), b.size());
        ASSERT_EQ(x.type(), CV_64F);
        EXPECT_LE(cv::norm(x - expected, cv::NORM_INF), 1e-9 * cv::norm(expected, cv::NORM_INF));
        // The residual is what a solve promises whatever the condition of the system.
        EXPECT_LE(cv::norm(toDenseMatrix(system) * x - b, cv::NORM_INF), 1e-12 * cv::norm(b, cv::NORM_INF) * n);
    }
}

TEST(TridiagonalSolve, LeavesItsInputsAlone)
{
    const TridiagonalSystem system = unbalancedSystem(5);
    const cv::Mat b = rightHandSide(5);
    const cv::Mat before = b.clone();
    solveTridiagonal(system, b);
    EXPECT_EQ(cv::norm(b - before, cv::NORM_INF), 0.0);
}

TEST(TridiagonalSolve, DenseFormHoldsOnlyTheThreeDiagonals)
{
    const TridiagonalSystem system{{9.0, 4.0, 5.0}, {1.0, 2.0, 3.0}, {6.0, 7.0, 9.0}};
    const cv::Mat expected = (cv::Mat_<double>(3, 3) << 1, 6, 0, 4, 2, 7, 0, 5, 3);
    EXPECT_EQ(cv::norm(toDenseMatrix(system) - expected, cv::NORM_INF), 0.0);
}
