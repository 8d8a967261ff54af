#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <analysis/ComponentKind.hpp>

namespace chromosome_analyze {

/// One connected part of a mask, with its holes filled, and what it was judged to be.
struct Component {
    int id = 0;    ///< 1-based; an image's analysis numbers its components in reading order
    cv::Rect bbox; ///< in image coordinates
    cv::Mat mask;  ///< bbox-sized, 255 inside this component only, 0 elsewhere
    ComponentKind kind = ComponentKind::Chromosome;
    int holeArea = 0; ///< pixels of the holes that were filled
};

/// The 8-connected components of `mask` (nonzero inside) of at least `minArea` pixels.
std::vector<Component> findComponents(const cv::Mat& mask, int minArea);

/// The component made of the nonzero pixels of `mask` (one connected region), whose top-left
/// pixel lies at `origin` in the image: cut to its bounding box, holes filled.
Component componentFromMask(const cv::Mat& mask, cv::Point origin, int id);

/// The outer outline of `component` in image coordinates (empty for an empty mask).
std::vector<cv::Point> componentOutline(const Component& component);

/// `region` of `image`, with the parts outside the image filled by `borderType`
/// (cv::BORDER_REPLICATE or cv::BORDER_CONSTANT with 0), so a region may reach past the edges.
cv::Mat cropWithBorder(const cv::Mat& image, cv::Rect region, int borderType);

} // namespace chromosome_analyze
