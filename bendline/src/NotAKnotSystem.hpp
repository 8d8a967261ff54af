#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "TridiagonalSolve.hpp"

/// The not-a-knot slope system of `points` (n >= 4) over the parameters `t` with intervals `h`.
struct NotAKnotSystem {
    TridiagonalSystem matrix; // rows 1..n-2 crossed, rows 0 and n-1 the end conditions
    cv::Mat rightHandSide;    // n x 2, CV_64F: column 0 for x, column 1 for y
};

/// Cumulative chord length of `points`, normalised to end at 1 (all 0 when every point coincides).
std::vector<double> chordLengthParameters(const std::vector<cv::Point>& points);

/// The n - 1 intervals t[k + 1] - t[k] of the n parameters `t`.
std::vector<double> intervals(const std::vector<double>& t);

/// Builds the system whose solution is the slopes of the not-a-knot spline through `points`.
NotAKnotSystem notAKnotSystemOf(const std::vector<cv::Point>& points, const std::vector<double>& t,
                                const std::vector<double>& h);
