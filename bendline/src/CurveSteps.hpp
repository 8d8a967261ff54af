#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "TridiagonalSolve.hpp"

// Steps of the curve fit and evaluation, reachable by the tests so that they can run getPoints'
// evaluation on slopes of their own, such as those of the dense reference solve.

/// The not-a-knot slope system of `points` (n >= 4) over the parameters `t` with intervals `h`.
struct NotAKnotSystem {
    TridiagonalSystem matrix; // rows 1..n-2 crossed, rows 0 and n-1 the end conditions
    cv::Mat rightHandSide;    // n x 2, CV_64F: column 0 for x, column 1 for y
};

/// Builds the system whose solution is the slopes of the not-a-knot spline through `points`.
NotAKnotSystem notAKnotSystemOf(const std::vector<cv::Point>& points, const std::vector<double>& t,
                                const std::vector<double>& h);

/// Appends to `curve` the points that getPoints gives for the fitted `samples`: `span` + 1 evenly
/// spaced parameter values, evaluated segment by segment and rounded. Returns false, with `curve`
/// incomplete, when a coordinate is not finite or outside the range of int.
bool evaluateCurve(const std::vector<cv::Point>& samples, int span, const std::vector<double>& tValues,
                   const std::vector<double>& tSteps, const cv::Mat& slopes, std::vector<cv::Point>& curve);
