#pragma once

#include <opencv2/core.hpp>

/// Solves the not-a-knot slope system `system` (n x n, CV_64F) for the right-hand side
/// `rightHandSide` (n x 2, CV_64F) through a dense LU inverse; returns the n x 2 slopes.
/// A singular system is not detected: the product uses whatever the inversion delivers.
/// O(n^3) time and O(n^2) memory: the reference that the tests and benchmarks hold the O(n)
/// solve to. Inline, so that it never ships in the library itself.
inline cv::Mat solveNotAKnotSlopes(const cv::Mat& system, const cv::Mat& rightHandSide)
{
    // The inversion's status is deliberately not examined: this is the solve as it always was.
    cv::Mat inverse;
    cv::invert(system, inverse, cv::DECOMP_LU);
    cv::Mat slopes = inverse * rightHandSide;
    return slopes;
}
