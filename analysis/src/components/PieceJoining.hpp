#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "components/ComponentSplitting.hpp"

namespace chromosome_analyze {

/// The pieces of a split, with two pieces joined again where the cut between them lies within
/// one chromosome and `isOne` takes the two together (a bbox-sized mask; true second when the cut
/// is sure to lie within one) for one chromosome. A cut straight across, about as long as the
/// pieces are wide, joins where the stain of `ink` (bbox-sized, chromosomes bright) across it is
/// no paler than the palest in the pieces' cores or the pieces run on in one line; a shorter cut
/// (a narrow waist) where both hold and the pieces are about as wide; either only where it lies
/// as across one rod (neither piece runs on past both its ends, a tip touching a side; the outline
/// does not dip in at both its ends, two rounded tips touching); a longer one (along the
/// pieces) where the stain carries across and both are narrower than `typicalWidth`. Bbox-sized
/// masks (255 inside), one per piece left.
std::vector<cv::Mat> joinCutsAcross(const PieceLabels& pieces, const cv::Mat& ink, double typicalWidth,
                                    const std::function<bool(const cv::Mat&, bool)>& isOne);

} // namespace chromosome_analyze
