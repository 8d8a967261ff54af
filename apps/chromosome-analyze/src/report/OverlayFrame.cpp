#include "report/OverlayFrame.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "output/PngEncoding.hpp"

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
    // Laid out as PNG rows, so that the finished overlay is encoded without a copy.
    const cv::Rect inside = frame.toCanvas(cv::Rect(0, 0, grey.cols, grey.rows));
    cv::Mat canvas = pngRowCanvas(inside.size() + cv::Size(2 * frame.margin, 2 * frame.margin), CV_8UC3);
    if (frame.margin > 0)
        canvas.setTo(cv::Scalar(255, 255, 255));
    cv::Mat picture = canvas(inside);
    if (frame.scale == 1) {
        cv::cvtColor(grey, picture, cv::COLOR_GRAY2BGR);
        return canvas;
    }
    // Whole pixels stay whole: the reader sees the pixels the analysis saw.
    cv::Mat enlarged;
    cv::resize(grey, enlarged, cv::Size(), frame.scale, frame.scale, cv::INTER_NEAREST);
    cv::cvtColor(enlarged, picture, cv::COLOR_GRAY2BGR);
    return canvas;
}

} // namespace chromosome_analyze
