#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "components/ComponentSplitting.hpp"

namespace chromosome_analyze {

/// The pieces of a split, with two pieces joined again where they meet along a cut straight
/// across, about as long as they are wide (a centromere or a pale band rather than a gap), as
/// long as either the stain of `ink` (bbox-sized, chromosomes bright) across the cut is no paler
/// than the palest in the pieces' cores or the pieces run on in one line, and `isOne` takes the
/// two together (a bbox-sized mask; true second when both hold) for one chromosome. Bbox-sized
/// masks (255 inside), one per piece left.
std::vector<cv::Mat> joinCutsAcross(const PieceLabels& pieces, const cv::Mat& ink,
                                    const std::function<bool(const cv::Mat&, bool)>& isOne);

} // namespace chromosome_analyze
