#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The two parts of `mask` (0/255, one 8-connected region) cut along the line between two deep
/// notches of its outline facing each other across at most a `width`: two rounded tips touching
/// with no dip of stain between them; else between the two corners beside one chromosome's tip
/// touching another's side (a T). Each part at least `minPartArea` pixels and not forked; `mask`
/// alone when no such cut exists.
std::vector<cv::Mat> splitAtPinch(const cv::Mat& mask, double width, double minPartArea);

/// The two chromosomes of `mask` (0/255, one 8-connected region) where one lies across the
/// other: four notches of its outline round a crossing, neighbours at most two chromosome
/// `width`s apart, leave four arms, each at least `minArmWidth` wide (a whole chromosome, not a
/// chromatid), in two nearly straight pairs. Each holds the crossing; empty for no such X.
std::vector<cv::Mat> splitAtCrossing(const cv::Mat& mask, double width, double minArmWidth);

} // namespace chromosome_analyze
