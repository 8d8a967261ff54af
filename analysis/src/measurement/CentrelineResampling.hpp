#pragma once

#include <array>
#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// Columns of a straightened chromosome per pixel across: the widths it shows are whole
/// columns, so a constriction of a quarter pixel is seen.
constexpr int kColumnsPerPixel = 4;

/// A chromosome resampled along its centreline: row i lies at arc length i (pixels) from the
/// first tip, columns run across the centreline at 1 / kColumnsPerPixel px, the centreline in
/// column `centreColumn`.
struct ResampledChromosome {
    cv::Mat grey;                        ///< CV_8UC1, interpolated
    cv::Mat mask;                        ///< CV_8UC1, 255 inside
    std::vector<cv::Point2d> centreline; ///< row i's centre in the frame the chromosome came from
    double length = 0.0;                 ///< tip to tip along the centreline
    int centreColumn = 0;
};

/// A smooth centreline through `axis` (frame coordinates, one end to the other), carried on
/// along its end directions to the outline of `mask`; an end outside the mask (between sister
/// chromatids lying apart) goes on to `tracedTips` (the traced axis's ends carried to the
/// outline, in either order) where they lie farther out. At 1 px spacing. Empty
/// for an axis with fewer than two distinct points inside the mask's frame.
std::vector<cv::Point2d> centrelineThrough(const std::vector<cv::Point>& axis, const cv::Mat& mask,
                                          const std::array<cv::Point2d, 2>& tracedTips);

/// `grey` and `mask` resampled along the normals of `centreline` out to `reach` px on either
/// side. Empty images for a centreline of fewer than two points.
ResampledChromosome resampleAlong(const cv::Mat& grey, const cv::Mat& mask, const std::vector<cv::Point2d>& centreline,
                              double reach);

} // namespace chromosome_analyze
