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

} // namespace chromosome_analyze
