#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include "components/ComponentShape.hpp"
#include "components/Components.hpp"

namespace chromosome_analyze {

/// Background pixels around a component in its frame: one is all the sampler and the thinning
/// need; the second keeps rounding at the outline inside the crop.
constexpr int kFramePadding = 2;

/// One component and what every stage reads of it, made once after splitting: its mask padded
/// with background, the distance map, the skeleton and the pruned skeleton, the shape measures.
/// Each is computed when first asked for and kept, so that classification, the sister-chromatid
/// merge, tracing and the half-width see the same skeleton and map.
class ComponentFrame {
public:
    explicit ComponentFrame(Component component);

    const Component& component() const { return component_; }
    /// The kind and id are decided after the frame is made.
    void setKind(ComponentKind kind) { component_.kind = kind; }
    void setId(int id) { component_.id = id; }

    /// Where the frame's top-left pixel lies in the image.
    cv::Point origin() const { return origin_; }
    /// The component's mask padded by kFramePadding on every side, 255 inside.
    const cv::Mat& mask() const { return mask_; }
    /// The frame's part that is the component's bounding box.
    cv::Rect bboxInFrame() const;
    /// Each frame pixel's distance to the nearest pixel outside the component (outlineDistanceMap).
    const cv::Mat_<float>& distances() const;
    /// The thinned mask (255 on the skeleton).
    const cv::Mat& skeleton() const;
    /// The skeleton without spurs shorter than `minLength` (pruneSpurs); kept for the last length asked.
    const cv::Mat& prunedSkeleton(double minLength) const;
    /// The shape measures, from the distance map and the convex hull.
    const ComponentShape& shape() const;

private:
    Component component_;
    cv::Point origin_;
    cv::Mat mask_;
    mutable std::optional<cv::Mat_<float>> distances_;
    mutable std::optional<cv::Mat> skeleton_;
    mutable std::optional<cv::Mat> pruned_;
    mutable double prunedLength_ = 0.0;
    mutable std::optional<ComponentShape> shape_;
};

} // namespace chromosome_analyze
