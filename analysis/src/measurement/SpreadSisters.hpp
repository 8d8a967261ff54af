#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <analysis/ChromosomeResult.hpp>

#include "ComponentFrame.hpp"

namespace chromosome_analyze {

/// The evidence for a centromere at a tip read from the spread: its chromosomes show their
/// sister chromatids apart (X shapes), this one only two arms.
constexpr const char* kTwoArmsEvidence = "two arms where the spread shows four";

/// How many ends the skeleton of a chromosome's core has (the part of `mask` whose ink, smoothed,
/// reaches most of its contrast): four for an X of sisters apart, two for a rod or a V. -1 when
/// the core is not one piece or there is no contrast.
int coreArmEnds(const cv::Mat& grey, const cv::Mat& mask, bool brightOnDark);

/// In a spread whose chromosomes mostly show sisters apart (their cores with three ends or more),
/// moves the centromere of each located chromosome whose core shows two ends or fewer to the tip
/// of its short arm: the sisters of a chromosome showing two arms are joined at a tip.
void takeTwoArmedToTips(const cv::Mat& grey, bool brightOnDark, const std::vector<ComponentFrame>& frames,
                        std::vector<ChromosomeResult>& chromosomes);

} // namespace chromosome_analyze
