#pragma once

// The dense solve of the not-a-knot system, the reference that the tests and benchmarks hold
// the library's O(n) solve to. Inline and kept out of the library's sources, so that none of it
// ships in the shared library.

#include <cstddef>

#include <opencv2/core.hpp>

#include "TridiagonalSolve.hpp"

/// The tridiagonal matrix written out densely (n x n, CV_64F, zero off the three diagonals).
inline cv::Mat toDenseMatrix(const TridiagonalSystem& system)
{
    const int n = static_cast<int>(system.diagonal.size());
    cv::Mat dense = cv::Mat::zeros(n, n, CV_64F);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (i > 0)
            dense.at<double>(i, i - 1) = system.below[k];
        dense.at<double>(i, i) = system.diagonal[k];
        if (i + 1 < n)
            dense.at<double>(i, i + 1) = system.above[k];
    }
    return dense;
}

/// Solves the not-a-knot slope system `system` (n x n, CV_64F) for the right-hand side
/// `rightHandSide` (n x 2, CV_64F) through a dense LU inverse; returns the n x 2 slopes.
/// A singular system is not detected: the product uses whatever the inversion delivers.
/// O(n^3) time and O(n^2) memory.
inline cv::Mat solveNotAKnotSlopes(const cv::Mat& system, const cv::Mat& rightHandSide)
{
    // The inversion's status is deliberately not examined: this is the solve as it always was.
    cv::Mat inverse;
    cv::invert(system, inverse, cv::DECOMP_LU);
    cv::Mat slopes = inverse * rightHandSide;
    return slopes;
}
