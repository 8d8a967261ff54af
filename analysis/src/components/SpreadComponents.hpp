#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "ComponentFrame.hpp"

namespace chromosome_analyze {

/// The components of a spread's `mask` (nonzero inside) of at least `minArea` pixels, split
/// into single chromosomes where the ink allows, each with its kind judged against the spread's
/// typical chromosome, read from the `grey` image whose chromosomes are bright when
/// `brightOnDark`, else dark. Ids run from 1 in
/// labelling order, the pieces of a split component one after the other. Nothing is traced;
/// each frame keeps what the judging computed of it.
std::vector<ComponentFrame> spreadComponents(const cv::Mat& grey, bool brightOnDark, const cv::Mat& mask,
                                             int minArea);

} // namespace chromosome_analyze
