#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "skeleton/SisterChromatids.hpp"

namespace chromosome_analyze {

/// The mask (nonzero inside) thinned to a one-pixel-wide, 8-connected skeleton (255 on it).
cv::Mat skeletonOf(const cv::Mat& mask);

/// Medial axis of one chromosome mask (255 inside, background all round) from its `skeleton`
/// (skeletonOf) and `distances` (outlineDistanceMap): the longest path through the skeleton with
/// sister chromatids merged, ordered from the end nearer the top (then the left) to the other.
/// A chromosome too small to thin to a line gets the line through its centre instead.
std::vector<cv::Point> traceMedialAxis(const cv::Mat& mask, const cv::Mat_<float>& distances, const cv::Mat& skeleton);

/// As traceMedialAxis, also giving where sister chromatids lying apart meet (see
/// mergeSistersAt); none when the axis is not traced through the skeleton.
std::vector<cv::Point> traceMedialAxis(const cv::Mat& mask, const cv::Mat_<float>& distances, const cv::Mat& skeleton,
                                       std::vector<SisterJunction>& sisterJunctions);

/// Longest path between two pixels of a one-pixel-wide skeleton (nonzero pixels, 8-connected),
/// by path length with diagonal steps counted as sqrt(2). Ordered as traceMedialAxis says.
std::vector<cv::Point> longestSkeletonPath(const cv::Mat& skeleton);

/// How far a straight walk from `end`, away from `inward`, stays inside `mask` (nonzero), in
/// steps of half a pixel: used to carry an axis that stops short of the tip on to the outline.
double walkToOutline(const cv::Mat& mask, cv::Point end, cv::Point inward);

} // namespace chromosome_analyze
