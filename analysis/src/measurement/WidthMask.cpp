#include "measurement/WidthMask.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "AnalysisStop.hpp"

namespace chromosome_analyze {

namespace {

// The chromosome's typical ink: high in its cross-sections but above its few brightest
// pixels, so that one bright band does not set it.
constexpr double kTypicalInkQuantile = 0.9;
constexpr double kMedian = 0.5;

double quantileOf(std::vector<uchar> values, double quantile)
{
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(quantile * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

struct InsideAndOutside {
    std::vector<uchar> inside;
    std::vector<uchar> outside;
};

InsideAndOutside split(const cv::Mat& grey, const cv::Mat& mask)
{
    InsideAndOutside values;
    const auto inside = static_cast<std::size_t>(cv::countNonZero(mask));
    values.inside.reserve(inside);
    values.outside.reserve(grey.total() - inside);
    for (int y = 0; y < grey.rows; ++y) {
        stopPoint();
        for (int x = 0; x < grey.cols; ++x)
            (mask.at<uchar>(y, x) != 0 ? values.inside : values.outside).push_back(grey.at<uchar>(y, x));
    }
    return values;
}

} // namespace

bool isBrightOnDark(const cv::Mat& grey, const cv::Mat& mask)
{
    InsideAndOutside values = split(grey, mask);
    if (values.inside.empty() || values.outside.empty())
        return false;
    return quantileOf(std::move(values.inside), kMedian) > quantileOf(std::move(values.outside), kMedian);
}

std::optional<double> contrastLevel(const cv::Mat& ink, const cv::Mat& mask, double share)
{
    InsideAndOutside values = split(ink, mask);
    if (values.inside.empty() || values.outside.empty())
        return std::nullopt;
    const double background = quantileOf(std::move(values.outside), kMedian);
    const double typical = quantileOf(std::move(values.inside), kTypicalInkQuantile);
    if (typical <= background)
        return std::nullopt;
    return background + share * (typical - background);
}

cv::Mat narrowedToLevel(const cv::Mat& mask, const cv::Mat& ink, double level)
{
    cv::Mat reaching = ink >= level;
    cv::Mat narrowed;
    cv::bitwise_and(mask, reaching, narrowed);
    return narrowed;
}

} // namespace chromosome_analyze
