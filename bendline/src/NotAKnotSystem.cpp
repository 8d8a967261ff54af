// The not-a-knot slope system of the spline through the sample points, over chord length.
#include "NotAKnotSystem.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Coordinates.hpp"

namespace {

constexpr int kCoordinates = 2;

// Every coordinate difference of two ints fits in 64 bits; a sum of two squares of them
// reaches almost 2^65, so it is formed in 128 bits to stay exact.
__extension__ typedef unsigned __int128 SquareSum;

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

} // namespace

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

NotAKnotSystem notAKnotSystemOf(const std::vector<cv::Point>& points, const std::vector<double>& t,
                                const std::vector<double>& h)
{
    return {notAKnotMatrix(t, h), notAKnotRightHandSide(points, t, h)};
}
