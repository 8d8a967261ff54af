#pragma once

#include "components/Components.hpp"

namespace chromosome_analyze {

/// The measures of a component's shape that tell a chromosome from what is not one.
struct ComponentShape {
    double area = 0.0;         ///< pixels inside
    double halfWidth = 0.0;    ///< half the usual width: twice the mean distance to the outline
    double maxHalfWidth = 0.0; ///< radius of the largest disc inside
    double solidity = 0.0;     ///< area over the area of the convex hull, 1 for a convex shape
};

/// The shape measures of the component `mask` (0/255), from `distances` (its
/// outlineDistanceMap, of the same size) and its convex hull.
ComponentShape measureShape(const cv::Mat& mask, const cv::Mat_<float>& distances);

/// Each pixel's distance to the nearest pixel outside `mask` (nonzero inside), the space beyond
/// the mask's edges counting as outside; 0 outside.
cv::Mat_<float> outlineDistanceMap(const cv::Mat& mask);

} // namespace chromosome_analyze
