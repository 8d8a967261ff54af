#pragma once

#include <optional>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The ink level at `share` of the way from the background around a chromosome to its own
/// typical ink: `ink` is the frame's grey with chromosomes bright, `mask` nonzero on the
/// chromosome. Empty when the frame holds no background or the chromosome no contrast.
std::optional<double> contrastLevel(const cv::Mat& ink, const cv::Mat& mask, double share);

/// True when the chromosome (`mask` nonzero) is brighter than the rest of its frame `grey`:
/// the median inside above the median outside. False without an outside.
bool isBrightOnDark(const cv::Mat& grey, const cv::Mat& mask);

/// `mask` (255 inside) where `ink` reaches `level` as well: the outline a fraction of the
/// chromosome's own contrast up, where the stain's blur does not hide a constriction.
cv::Mat narrowedToLevel(const cv::Mat& mask, const cv::Mat& ink, double level);

} // namespace chromosome_analyze
