#include "components/Components.hpp"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

namespace {

constexpr int kConnectivity = 8;
constexpr uchar kInside = 255;

// A chromatid gap or a pale band can leave a hole; the sampler stops at the first background
// pixel and the thinning would loop around it, so holes count as chromosome.
cv::Mat fillHoles(const cv::Mat& mask)
{
    cv::Mat padded;
    cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::floodFill(padded, cv::Point(0, 0), cv::Scalar(kInside));
    cv::Mat holes;
    cv::bitwise_not(padded, holes);
    cv::Mat filled = mask | holes(cv::Rect(1, 1, mask.cols, mask.rows));
    return filled;
}

Component componentOf(const cv::Mat& labels, int label, cv::Rect bbox, int id)
{
    cv::Mat own;
    cv::compare(labels(bbox), label, own, cv::CMP_EQ);
    Component component{id, bbox, fillHoles(own)};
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
    // Labelling takes every nonzero pixel as inside: no binary copy of the frame.
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, kConnectivity, CV_32S);
    std::vector<Component> components;
    for (int label = 1; label < count; ++label) {
        if (stats.at<int>(label, cv::CC_STAT_AREA) < minArea)
            continue;
        const cv::Rect bbox(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                            stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
        components.push_back(componentOf(labels, label, bbox, static_cast<int>(components.size()) + 1));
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
