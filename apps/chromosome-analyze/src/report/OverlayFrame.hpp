#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// How an image maps onto its overlay: small images (a crop of one chromosome) are enlarged by
/// a whole factor and get a margin, so that labels fit beside their chromosome, unclipped.
struct OverlayFrame {
    int scale = 1;
    int margin = 0; ///< blank pixels around the enlarged image
    cv::Size canvas;

    /// The canvas point at the centre of image pixel `point`.
    cv::Point toCanvas(cv::Point point) const;
    /// The canvas box covering image box `box`.
    cv::Rect toCanvas(cv::Rect box) const;
    /// Every point of `points` on the canvas.
    std::vector<cv::Point> toCanvas(const std::vector<cv::Point>& points) const;
};

/// The frame of an image of `size` whose labels cover `labelArea` canvas pixels in all: enlarged
/// (at most 12 times) until its shorter side reaches a readable size and the picture has room
/// for its labels, with a margin a label fits in when it is enlarged at all.
OverlayFrame overlayFrameFor(cv::Size size, double labelArea);

/// `grey` enlarged and framed by `frame`, in colour, the margin white.
cv::Mat framedCanvas(const cv::Mat& grey, const OverlayFrame& frame);

} // namespace chromosome_analyze
