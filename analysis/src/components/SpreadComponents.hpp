#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "ComponentFrame.hpp"

namespace chromosome_analyze {

/// The components of a spread's `mask` (nonzero inside) of at least `minArea` pixels, split
/// into single chromosomes where the ink allows, each with its kind judged against the spread's
/// typical chromosome. `ink` is the grey image with chromosomes bright. Ids run from 1 in
/// labelling order, the pieces of a split component one after the other. Nothing is traced;
/// each frame keeps what the judging computed of it.
std::vector<ComponentFrame> spreadComponents(const cv::Mat& ink, const cv::Mat& mask, int minArea);

} // namespace chromosome_analyze
