#pragma once

#include <vector>

#include <opencv2/core.hpp>

/// Appends to `curve` the points that getPoints gives for the fitted `samples`: `span` + 1 evenly
/// spaced parameter values, evaluated segment by segment and rounded. Returns false, with `curve`
/// incomplete, when a coordinate is not finite or outside the range of int.
bool evaluateCurve(const std::vector<cv::Point>& samples, int span, const std::vector<double>& tValues,
                   const std::vector<double>& tSteps, const cv::Mat& slopes, std::vector<cv::Point>& curve);

/// The curve that evaluateCurve rounds: appends to `curve` the unrounded (x, y) at every one of
/// its parameter values, in the same order.
void appendCurveValues(const std::vector<cv::Point>& samples, int span, const std::vector<double>& tValues,
                       const std::vector<double>& tSteps, const cv::Mat& slopes, std::vector<cv::Point2d>& curve);
