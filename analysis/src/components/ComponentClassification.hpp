#pragma once

#include <opencv2/core.hpp>

#include "ComponentFrame.hpp"
#include "components/ComponentShape.hpp"
#include "components/Components.hpp"
#include <analysis/ComponentKind.hpp>

namespace chromosome_analyze {

/// The typical chromosome of one spread, the measure every size decision is relative to.
struct SpreadScale {
    double width = 0.0;   ///< typical chromosome width, in pixels
    double area = 0.0;    ///< typical chromosome area, in pixels
    double rodArea = 0.0; ///< typical area of the components that are rods, not round blobs; 0 when none is
};

/// True when `component` reaches across the whole frame (from the left edge to the right or
/// from the top to the bottom), which no chromosome of a spread does.
bool spansFrame(const Component& component, cv::Size frame);

/// What a component that cannot be one chromosome is, decided before it is split or traced:
/// when it is far wider or larger than a chromosome of `width`, Background if it spans the
/// frame, else Nucleus or Cluster (round or not); Background when it covers the frame's corners;
/// Debris (Background when it spans the frame) when it is mostly holes;
/// Chromosome otherwise (it may still be split).
ComponentKind screenComponent(const Component& component, const ComponentShape& shape, cv::Size frame, double width);

/// True when a component is far larger or wider than the spread's typical component: it then
/// holds several chromosomes, and a cut straight across it may be a gap too.
bool mayHoldSeveral(const ComponentShape& shape, const SpreadScale& scale);

/// True when `shape` is far smaller than the smallest chromosomes of `scale`: a speck, debris.
bool isSpeck(const ComponentShape& shape, const SpreadScale& scale);

/// What a piece left after splitting is, judged against the spread's typical chromosome: debris
/// when far smaller, or a round blob smaller than the smallest rod-shaped chromosomes (any round
/// blob when the spread holds no rods), a cluster when far larger or wider or branched into three long arms.
ComponentKind classifyPiece(const ComponentFrame& piece, const SpreadScale& scale);

} // namespace chromosome_analyze
