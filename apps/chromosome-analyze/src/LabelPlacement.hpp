#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// A label to place: the size of its text box and the box of the object it names.
struct LabelRequest {
    cv::Size size;
    cv::Rect object;
};

/// Places every label near its object, in order: the first of the places around the object
/// (above, below, beside, then farther out) that lies inside `canvas` and covers neither a label
/// placed before nor a box of `keepClear` (the centromere marks); where every place is taken,
/// the one that covers the least. Returns the text boxes, one per request.
std::vector<cv::Rect> placeLabels(const std::vector<LabelRequest>& requests, cv::Size canvas,
                                  const std::vector<cv::Rect>& keepClear);

} // namespace chromosome_analyze
