/*
 * Pads the component's mask once, then derives each further measure from it on first request and
 * keeps it in a mutable member, unlocked, so threads must not share a frame while it fills.
 */
#include "ComponentFrame.hpp"

#include <opencv2/imgproc.hpp>

#include "skeleton/AxisTracing.hpp"
#include "skeleton/SpurPruning.hpp"

namespace chromosome_analyze {

// A box at (0, 0) gives origin (-2, -2), outside the image.
ComponentFrame::ComponentFrame(Component component)
    : component_(std::move(component)), origin_(component_.bbox.tl() - cv::Point(kFramePadding, kFramePadding))
{
    cv::copyMakeBorder(component_.mask, mask_, kFramePadding, kFramePadding, kFramePadding, kFramePadding,
                       cv::BORDER_CONSTANT, cv::Scalar(0));
}

cv::Rect ComponentFrame::bboxInFrame() const
{
    return {kFramePadding, kFramePadding, component_.bbox.width, component_.bbox.height};
}

const cv::Mat_<float>& ComponentFrame::distances() const
{
    if (!distances_)
        distances_ = outlineDistanceMap(mask_);
    return *distances_;
}

const cv::Mat& ComponentFrame::skeleton() const
{
    if (!skeleton_)
        skeleton_ = skeletonOf(mask_);
    return *skeleton_;
}

const cv::Mat& ComponentFrame::prunedSkeleton(double minLength) const
{
    // Another length replaces the kept matrix, changing what earlier returned references show.
    if (!pruned_ || prunedLength_ != minLength) {
        pruned_ = pruneSpurs(skeleton(), minLength);
        prunedLength_ = minLength;
    }
    return *pruned_;
}

const ComponentShape& ComponentFrame::shape() const
{
    // The padding is cropped off so the map matches the unpadded mask's size.
    if (!shape_)
        shape_ = measureShape(component_.mask, distances()(bboxInFrame()));
    return *shape_;
}

} // namespace chromosome_analyze
