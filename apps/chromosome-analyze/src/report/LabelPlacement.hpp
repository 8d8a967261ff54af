#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// A label to place: the size of its text box and the box of the object it names.
struct LabelRequest {
    cv::Size size;
    cv::Rect object;
};

/// Places every label near its object, in order: the nearest place around the object (above
/// before below before beside, nearer its left edge first), clear of the object, inside
/// `canvas`, that covers neither a label placed before nor a box of `keepClear` (the centromere
/// marks); where every place within reach is taken, the one that covers the least. The places
/// are tried ring by ring outwards and the search stops at the first free one, so a label with
/// room beside its object costs a handful of tries. Returns the text boxes, in order.
std::vector<cv::Rect> placeLabels(const std::vector<LabelRequest>& requests, cv::Size canvas,
                                  const std::vector<cv::Rect>& keepClear);

} // namespace chromosome_analyze
