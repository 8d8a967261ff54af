#pragma once

#include <vector>

#include <opencv2/core.hpp>

// A deterministic, bent chromosome for the benchmarks: a band of constant half width along a
// circular arc, narrowed by a constriction at 40 % of its length, with grey bands along it.
struct SyntheticChromosome {
    cv::Mat greyImage;                 // CV_8UC1, dark-and-light bands inside, light background
    cv::Mat maskImage;                 // CV_8UC1, 255 inside the band, 0 outside
    std::vector<cv::Point> axisPoints; // medial axis, one point per pixel of arc length
};

/// Builds a chromosome whose axis has `axisLength` points (at least 3) and whose band reaches
/// `halfWidth` pixels to each side of the axis away from the constriction.
SyntheticChromosome makeSyntheticChromosome(int axisLength, int halfWidth);

/// Integer points of a smooth, bent curve (an S-shaped axis), `count` of them about
/// `spacing` pixels apart, consecutive points distinct: realistic knots for the curve fit.
std::vector<cv::Point> makeBentAxis(int count, double spacing);
