#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "Components.hpp"

namespace chromosome_analyze {

/// Splits `component` into the chromosomes it holds, where the ink between them falls nearly to
/// the component's outline level. `ink` is the whole image with chromosomes bright. The
/// threshold is raised until the component falls apart into pieces of at least `minPieceArea`
/// pixels; when that happens low (see kGapDepth), the pieces are split again in turn, and the
/// pieces found grow back over the whole component, brightest pixels first. Returns bbox-sized
/// masks (255 inside), one per piece, a single one when nothing splits.
std::vector<cv::Mat> splitComponent(const cv::Mat& ink, const Component& component, double minPieceArea);

} // namespace chromosome_analyze
