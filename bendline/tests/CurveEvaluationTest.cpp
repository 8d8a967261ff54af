#include "CurveEvaluation.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include <bendline/Interpolation.hpp>

#include "TracedAxis.hpp"
#include "reference/MatrixCurveEvaluation.hpp"

namespace {

using Points = std::vector<cv::Point>;

// Equal bit for bit: rounding to points would hide most changes in the order of the sums.
bool sameBits(const std::vector<cv::Point2d>& a, const std::vector<cv::Point2d>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// The reference's points: its values rounded in order, up to the first that is no int.
bool roundedReference(const std::vector<cv::Point2d>& values, Points& curve)
{
    for (const cv::Point2d& value : values) {
        cv::Point point;
        if (!matrix_reference::toInt(value.x, point.x) || !matrix_reference::toInt(value.y, point.y))
            return false;
        curve.push_back(point);
    }
    return true;
}

// The library's evaluation and the matrix reference on one fit: the same curve bit for bit
// before rounding, and the same verdict and points after, the partial list of a failing
// evaluation included.
void expectSameAsMatrices(const Points& samples, int span, const std::vector<double>& tValues,
                          const std::vector<double>& tSteps, const cv::Mat& slopes)
{
    const std::vector<cv::Point2d> expectedValues = curveValuesWithMatrices(samples, span, tValues, tSteps, slopes);
    std::vector<cv::Point2d> values;
    curve_evaluation::forEachCurveValue(samples, span, tValues, tSteps, slopes, [&values](double x, double y) {
        values.emplace_back(x, y);
        return true;
    });
    EXPECT_TRUE(sameBits(values, expectedValues));

    Points expected = {{-9, -9}};
    const bool expectedResult = roundedReference(expectedValues, expected);
    Points curve = {{-9, -9}};
    EXPECT_EQ(evaluateCurve(samples, span, tValues, tSteps, slopes, curve), expectedResult);
    EXPECT_EQ(curve, expected);
}

void expectSameAsMatricesAfterFit(const Points& samples, int span)
{
    Interpolation interpolation(samples);
    std::vector<double> tValues;
    std::vector<double> tSteps;
    cv::Mat slopes;
    ASSERT_EQ(interpolation.parametricCurve(samples, tValues, tSteps, slopes), 0);
    expectSameAsMatrices(samples, span, tValues, tSteps, slopes);
}

} // namespace

TEST(CurveEvaluation, MatchesTheMatrixReferenceOnTracedAxes)
{
    forEachTracedFit([](const TracedFit& fit, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_EQ(fit.status, 0);
        expectSameAsMatrices(fit.samples, fit.span, fit.tValues, fit.tSteps, fit.slopes);
    });
}

TEST(CurveEvaluation, MatchesTheMatrixReferenceOnUnusualFits)
{
    struct Case {
        const char* name;
        Points samples;
        int span;
    };
    const Case cases[] = {
        {"one long segment takes hundreds of values", {{0, 0}, {1, 1}, {2, 0}, {900, 40}, {901, 41}}, 1500},
        {"more values than a segment has pixels", {{0, 0}, {3, 4}, {6, 0}, {9, 4}}, 400},
        {"coincident knots give no finite point", {{5, 5}, {5, 5}, {6, 7}, {8, 9}, {10, 10}}, 20},
        {"a curve overshooting the largest int",
         {{INT_MAX - 900, 0}, {INT_MAX - 9, 500}, {INT_MAX - 900, 1000}, {INT_MAX - 9, 1500}},
         30},
        {"a curve over the whole int range", {{INT_MIN, INT_MIN}, {0, INT_MAX}, {INT_MAX, 0}, {0, INT_MIN}}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsMatricesAfterFit(c.samples, c.span);
    }

    // Random knots at every scale from a few pixels to the int range, sampled coarsely and finely.
    constexpr int kRandomFits = 300;
    std::mt19937 random(20261223);
    for (int f = 0; f < kRandomFits; ++f) {
        const int knots = 4 + static_cast<int>(random() % 30);
        const int scaleBits = 2 + static_cast<int>(random() % 30);
        Points samples;
        for (int k = 0; k < knots; ++k) {
            const auto coordinate = [&] {
                return static_cast<int>(random() >> (32 - scaleBits)) - (1 << (scaleBits - 1));
            };
            const int x = coordinate();
            samples.emplace_back(x, coordinate());
        }
        SCOPED_TRACE("random fit " + std::to_string(f));
        expectSameAsMatricesAfterFit(samples, knots + static_cast<int>(random() % 2000));
    }
}
