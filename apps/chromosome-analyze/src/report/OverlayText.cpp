#include "report/OverlayText.hpp"

#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

namespace {

constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kScale = 0.4;
constexpr int kHaloThickness = 3;
constexpr int kHaloMargin = 1; // how far the halo reaches beyond the text
// The font has no middle dot: it is drawn as a disc in a gap of its own between the two parts.
constexpr int kDotGap = 9;
constexpr int kDotRadius = 1;
const cv::Scalar kHalo(255, 255, 255);

struct TextSize {
    cv::Size size;
    int baseline = 0;
};

TextSize measured(const std::string& text)
{
    TextSize result;
    result.size = cv::getTextSize(text, kFont, kScale, 1, &result.baseline);
    return result;
}

void drawPart(cv::Mat& canvas, const std::string& text, cv::Point at, const cv::Scalar& colour)
{
    // A white halo keeps the label readable on dark bands.
    cv::putText(canvas, text, at, kFont, kScale, kHalo, kHaloThickness, cv::LINE_AA);
    cv::putText(canvas, text, at, kFont, kScale, colour, 1, cv::LINE_AA);
}

} // namespace

cv::Size overlayTextSize(const std::string& id, const std::string& value)
{
    const TextSize left = measured(id);
    const TextSize right = measured(value);
    const int height = std::max(left.size.height + left.baseline, right.size.height + right.baseline);
    return {left.size.width + kDotGap + right.size.width + 2 * kHaloMargin, height + 2 * kHaloMargin};
}

void drawOverlayText(cv::Mat& canvas, const std::string& id, const std::string& value, cv::Rect box,
                     const cv::Scalar& colour)
{
    const TextSize left = measured(id);
    const TextSize right = measured(value);
    const int textHeight = std::max(left.size.height, right.size.height);
    const cv::Point at(box.x + kHaloMargin, box.y + kHaloMargin + textHeight);
    drawPart(canvas, id, at, colour);
    const cv::Point dot(at.x + left.size.width + kDotGap / 2, at.y - textHeight / 2);
    cv::circle(canvas, dot, kDotRadius + 1, kHalo, cv::FILLED, cv::LINE_AA);
    cv::circle(canvas, dot, kDotRadius, colour, cv::FILLED, cv::LINE_AA);
    drawPart(canvas, value, {at.x + left.size.width + kDotGap, at.y}, colour);
}

} // namespace chromosome_analyze
