#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "components/Components.hpp"

namespace chromosome_analyze {

/// The pieces of a split component: bbox-sized labels 1..count (some may be unused), 0 outside.
struct PieceLabels {
    cv::Mat_<int> labels;
    int count = 0;
};

/// The median of `ink` (8-bit) where `where` is nonzero, both of one size; 0 when nowhere.
double medianInk(const cv::Mat& ink, const cv::Mat& where);

/// Splits `component` into the chromosomes it holds, where the ink between them falls nearly to
/// the component's outline level. `inkBox` is the component's bbox of the image with chromosomes
/// bright. The
/// threshold is raised until the component falls apart into pieces of at least `minPieceArea`
/// pixels; when that happens low (see kGapDepth), the pieces are split again in turn, and the
/// pieces found grow back over the whole component, brightest pixels first. One piece when
/// nothing splits. A piece that `holdsSeveral` (given its bbox-sized mask) may still hold has its
/// gaps measured from the level where it came apart rather than from the outline. Where
/// `heapCoreArea` is nonzero the component is a heap, and a shallower fall-apart between cores of
/// at least that many pixels each is a gap too (see kHeapGapDepth).
PieceLabels splitComponent(const cv::Mat& inkBox, const Component& component, double minPieceArea,
                           const std::function<bool(const cv::Mat&)>& holdsSeveral, double heapCoreArea = 0.0);

/// One bbox-sized mask (255 inside) per used label of `pieces`, in label order.
std::vector<cv::Mat> pieceMasks(const PieceLabels& pieces);

} // namespace chromosome_analyze
