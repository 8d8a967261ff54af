#pragma once

// Spur pruning as whole rounds over the skeleton: every branch from an end to a fork found
// again on the whole skeleton after each round of removals. The reference that pruneSpurs is
// held to pixel for pixel.

#include <opencv2/core.hpp>

#include "skeleton/SkeletonBranches.hpp"

namespace reference {

inline cv::Mat pruneSpursInRounds(const cv::Mat& skeleton, double minLength)
{
    cv::Mat pruned = skeleton.clone();
    for (bool removed = true; removed;) {
        removed = false;
        for (const chromosome_analyze::Branch& branch : chromosome_analyze::forkBranches(pruned))
            if (chromosome_analyze::branchLength(branch) < minLength) {
                for (std::size_t i = 1; i < branch.size(); ++i)
                    pruned.at<uchar>(branch[i]) = 0;
                removed = true;
            }
    }
    return pruned;
}

} // namespace reference
