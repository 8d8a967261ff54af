#pragma once

#include <opencv2/core.hpp>

/// Solves the not-a-knot slope system `system` (n x n, CV_64F) for the right-hand side
/// `rightHandSide` (n x 2, CV_64F) through a dense LU inverse; returns the n x 2 slopes.
/// A singular system is not detected: the product uses whatever the inversion delivers.
cv::Mat solveNotAKnotSlopes(const cv::Mat& system, const cv::Mat& rightHandSide);
