#include "components/Components.hpp"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "components/RunLabelling.hpp"

namespace chromosome_analyze {

namespace {

constexpr uchar kInside = 255;

// A chromatid gap or a pale band can leave a hole; the sampler stops at the first background
// pixel and the thinning would loop around it, so holes count as chromosome: 255 everywhere but
// the background 4-connected to the border. Filled in place of a padded flood fill, whose
// buffers cost more than the fill of a component's box.
cv::Mat fillHoles(const cv::Mat& mask)
{
    cv::Mat filled(mask.size(), CV_8UC1, cv::Scalar(kInside));
    std::vector<cv::Point> open;
    open.reserve(2 * static_cast<std::size_t>(mask.rows + mask.cols)); // the border's pixels
    const auto reach = [&](int x, int y) {
        uchar& pixel = filled.data[static_cast<std::size_t>(y) * filled.step + static_cast<std::size_t>(x)];
        if (pixel != 0 && mask.data[static_cast<std::size_t>(y) * mask.step + static_cast<std::size_t>(x)] == 0) {
            pixel = 0;
            open.emplace_back(x, y);
        }
    };
    for (int x = 0; x < mask.cols; ++x) {
        reach(x, 0);
        reach(x, mask.rows - 1);
    }
    for (int y = 0; y < mask.rows; ++y) {
        reach(0, y);
        reach(mask.cols - 1, y);
    }
    while (!open.empty()) {
        const cv::Point p = open.back();
        open.pop_back();
        if (p.x > 0)
            reach(p.x - 1, p.y);
        if (p.x + 1 < mask.cols)
            reach(p.x + 1, p.y);
        if (p.y > 0)
            reach(p.x, p.y - 1);
        if (p.y + 1 < mask.rows)
            reach(p.x, p.y + 1);
    }
    return filled;
}

Component componentOf(const RunComponent& runs, int id)
{
    const cv::Mat own = runMask(runs);
    Component component{id, runs.bbox, fillHoles(own)};
    component.holeArea = cv::countNonZero(component.mask) - cv::countNonZero(own);
    return component;
}

} // namespace

Component componentFromMask(const cv::Mat& mask, cv::Point origin, int id)
{
    const cv::Rect bbox = cv::boundingRect(mask);
    cv::Mat own;
    cv::compare(mask(bbox), 0, own, cv::CMP_GT);
    return {id, bbox + origin, fillHoles(own)};
}

std::vector<cv::Point> componentOutline(const Component& component)
{
    cv::Mat padded;
    cv::copyMakeBorder(component.mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(padded, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE,
                     component.bbox.tl() - cv::Point(1, 1));
    if (contours.empty())
        return {};
    return *std::max_element(contours.begin(), contours.end(),
                             [](const auto& a, const auto& b) { return cv::contourArea(a) < cv::contourArea(b); });
}

std::vector<Component> findComponents(const cv::Mat& mask, int minArea)
{
    // Labelled by runs, not into a label image: a spread's mask has few runs per pixel.
    std::vector<Component> components;
    for (const RunComponent& runs : labelRuns(mask)) {
        if (runs.area >= minArea)
            components.push_back(componentOf(runs, static_cast<int>(components.size()) + 1));
    }
    return components;
}

cv::Mat cropWithBorder(const cv::Mat& image, cv::Rect region, int borderType)
{
    const cv::Rect inside = region & cv::Rect(0, 0, image.cols, image.rows);
    cv::Mat crop;
    cv::copyMakeBorder(image(inside), crop, inside.y - region.y, region.br().y - inside.br().y, inside.x - region.x,
                       region.br().x - inside.br().x, borderType, cv::Scalar(0));
    return crop;
}

} // namespace chromosome_analyze
