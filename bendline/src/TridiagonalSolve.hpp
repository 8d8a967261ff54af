#pragma once

#include <vector>

#include <opencv2/core.hpp>

/// The three diagonals of an n x n tridiagonal matrix A: below[i] = A[i][i-1] (below[0] unused),
/// diagonal[i] = A[i][i], above[i] = A[i][i+1] (above[n-1] unused). All three hold n values.
struct TridiagonalSystem {
    std::vector<double> below;
    std::vector<double> diagonal;
    std::vector<double> above;
};

/// Solves A X = `rightHandSide` (n x k, CV_64F, n >= 2) by Gaussian elimination with partial
/// pivoting in O(n) time and memory; returns X (n x k, CV_64F). A zero pivot is not detected:
/// it gives values that are not finite, as do non-finite entries of `rightHandSide`.
cv::Mat solveTridiagonal(TridiagonalSystem system, const cv::Mat& rightHandSide);
