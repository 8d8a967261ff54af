#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// One chromosome of a mask: a connected component with its holes filled.
struct Component {
    int id = 0;    ///< 1-based, in the labelling order of the connected components
    cv::Rect bbox; ///< in image coordinates
    cv::Mat mask;  ///< bbox-sized, 255 inside this component only, 0 elsewhere
};

/// The 8-connected components of `mask` (nonzero inside) of at least `minArea` pixels.
std::vector<Component> findComponents(const cv::Mat& mask, int minArea);

/// `region` of `image`, with the parts outside the image filled by `borderType`
/// (cv::BORDER_REPLICATE or cv::BORDER_CONSTANT with 0), so a region may reach past the edges.
cv::Mat cropWithBorder(const cv::Mat& image, cv::Rect region, int borderType);

} // namespace chromosome_analyze
