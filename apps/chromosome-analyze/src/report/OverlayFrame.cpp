#include "report/OverlayFrame.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

namespace {

// A shorter side of this many canvas pixels holds a label above and below its chromosome.
constexpr int kReadableSide = 160;
// Beyond this a crop's pixels are blocks larger than any mark drawn on them.
constexpr int kMaxScale = 12;
// Room for a label and its gap on every side of an enlarged image.
constexpr int kMargin = 24;
// The labels of a dense spread find places clear of each other, their chromosomes' rings and
// the picture's edges while they cover at most this share of it.
constexpr double kLabelShare = 0.25;

int scaleForLabels(cv::Size size, double labelArea)
{
    const double needed = labelArea / kLabelShare;
    const double area = static_cast<double>(size.width) * size.height;
    return area > 0.0 ? static_cast<int>(std::ceil(std::sqrt(needed / area))) : 1;
}

} // namespace

cv::Point OverlayFrame::toCanvas(cv::Point point) const
{
    return {margin + point.x * scale + scale / 2, margin + point.y * scale + scale / 2};
}

cv::Rect OverlayFrame::toCanvas(cv::Rect box) const
{
    return {margin + box.x * scale, margin + box.y * scale, box.width * scale, box.height * scale};
}

std::vector<cv::Point> OverlayFrame::toCanvas(const std::vector<cv::Point>& points) const
{
    std::vector<cv::Point> mapped;
    mapped.reserve(points.size());
    for (const cv::Point& point : points)
        mapped.push_back(toCanvas(point));
    return mapped;
}

OverlayFrame overlayFrameFor(cv::Size size, double labelArea)
{
    OverlayFrame frame;
    const int shorter = std::max(1, std::min(size.width, size.height));
    const int readable = (kReadableSide + shorter - 1) / shorter;
    frame.scale = std::clamp(std::max(readable, scaleForLabels(size, labelArea)), 1, kMaxScale);
    frame.margin = frame.scale > 1 ? kMargin : 0;
    frame.canvas = {size.width * frame.scale + 2 * frame.margin, size.height * frame.scale + 2 * frame.margin};
    return frame;
}

cv::Mat framedCanvas(const cv::Mat& grey, const OverlayFrame& frame)
{
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    if (frame.scale == 1 && frame.margin == 0)
        return colour;
    cv::Mat enlarged;
    // Whole pixels stay whole: the reader sees the pixels the analysis saw.
    cv::resize(colour, enlarged, cv::Size(), frame.scale, frame.scale, cv::INTER_NEAREST);
    cv::Mat canvas;
    cv::copyMakeBorder(enlarged, canvas, frame.margin, frame.margin, frame.margin, frame.margin, cv::BORDER_CONSTANT,
                       cv::Scalar(255, 255, 255));
    return canvas;
}

} // namespace chromosome_analyze
