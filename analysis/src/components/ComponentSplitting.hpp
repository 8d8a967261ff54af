#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "components/Components.hpp"

namespace chromosome_analyze {

/// The pieces of a split component: bbox-sized labels 1..count (some may be unused), 0 outside.
struct PieceLabels {
    cv::Mat_<int> labels;
    int count = 0;
};

/// Splits `component` into the chromosomes it holds, where the ink between them falls nearly to
/// the component's outline level. `ink` is the whole image with chromosomes bright. The
/// threshold is raised until the component falls apart into pieces of at least `minPieceArea`
/// pixels; when that happens low (see kGapDepth), the pieces are split again in turn, and the
/// pieces found grow back over the whole component, brightest pixels first. One piece when
/// nothing splits.
PieceLabels splitComponent(const cv::Mat& ink, const Component& component, double minPieceArea);

/// One bbox-sized mask (255 inside) per used label of `pieces`, in label order.
std::vector<cv::Mat> pieceMasks(const PieceLabels& pieces);

} // namespace chromosome_analyze
