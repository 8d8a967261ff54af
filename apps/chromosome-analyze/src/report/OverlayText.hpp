#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The size of the text "id · value" as the overlay draws it, its halo included.
cv::Size overlayTextSize(const std::string& id, const std::string& value);

/// Draws "id · value" in `colour` on a white halo, filling `box` (of overlayTextSize).
void drawOverlayText(cv::Mat& canvas, const std::string& id, const std::string& value, cv::Rect box,
                     const cv::Scalar& colour);

} // namespace chromosome_analyze
