#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include <bendline/Interpolation.hpp>

#include "CurveEvaluation.hpp"
#include "NotAKnotSystem.hpp"
#include "TracedAxis.hpp"
#include "TridiagonalSolve.hpp"
#include "reference/DenseNotAKnotSolve.hpp"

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

double largestEntry(const cv::Mat& matrix, int column) { return cv::norm(matrix.col(column), cv::NORM_INF); }

} // namespace

// The library solves the not-a-knot system in O(n); the dense LU inverse it replaced is the
// reference. On realistic axes both must give the same slopes to 1e-12 of their size and
// exactly the same curve points.
TEST(TridiagonalSolve, MatchesTheDenseReferenceOnTracedAxes)
{
    constexpr double kSlopeAgreement = 1e-12;
    forEachTracedFit([&](const TracedFit& fit, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_EQ(fit.status, 0);
        const NotAKnotSystem system = notAKnotSystemOf(fit.samples, fit.tValues, fit.tSteps);
        const cv::Mat reference = solveNotAKnotSlopes(toDenseMatrix(system.matrix), system.rightHandSide);
        for (int column = 0; column < 2; ++column) {
            EXPECT_LE(cv::norm(fit.slopes.col(column) - reference.col(column), cv::NORM_INF),
                      kSlopeAgreement * largestEntry(reference, column));
        }

        std::vector<cv::Point> expected;
        ASSERT_TRUE(evaluateCurve(fit.samples, fit.span, fit.tValues, fit.tSteps, reference, expected));
        Interpolation interpolation(fit.axis);
        std::vector<cv::Point> curve;
        ASSERT_EQ(interpolation.getPoints(curve), 0);
        ASSERT_EQ(curve, expected);
    });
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
