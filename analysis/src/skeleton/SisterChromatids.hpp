#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "skeleton/SkeletonBranches.hpp"

namespace chromosome_analyze {

/// The fork branches (forkBranches) of the thinned `skeleton` of a chromosome (nonzero on it),
/// whose outlineDistanceMap is `halfWidth`, after each pair of sister chromatids that lie apart is
/// replaced by the line along their middle: two branches that leave one fork at an acute angle,
/// are about as long and each far narrower than the mask at the fork are the chromatids of one
/// arm (as in an X or a V), and so is an unbranched skeleton folded at an acute angle. The
/// skeleton stays itself when no branches look like sisters; its branches are then walked once.
std::vector<Branch> mergedForkBranches(const cv::Mat_<float>& halfWidth, const cv::Mat& skeleton);

/// Where two sister chromatids that lie apart meet: the fork they leave, or the fold of a V.
struct SisterJunction {
    cv::Point point;
    /// How far from the junction the two still overlap, seen as one: a chromatid's width over
    /// twice the tangent of half the angle between them, in pixels.
    double overlap = 0.0;
    double halfWidth = 0.0; ///< the thinner chromatid's half-width, in pixels
};

/// A skeleton with its sister chromatids merged, and where each pair of sisters meets.
struct MergedSisters {
    cv::Mat skeleton;
    std::vector<SisterJunction> junctions;
};

/// The skeleton with its sister chromatids merged as for mergedForkBranches, and where the
/// sisters it merged meet. The longest path through it runs from one arm's end to the other's.
MergedSisters mergeSistersAt(const cv::Mat_<float>& halfWidth, const cv::Mat& skeleton);

} // namespace chromosome_analyze
