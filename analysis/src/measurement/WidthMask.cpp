#include "measurement/WidthMask.hpp"

#include <algorithm>
#include <vector>

namespace chromosome_analyze {

namespace {

// The chromosome's typical ink: high in its cross-sections but above its few brightest
// pixels, so that one bright band does not set it.
constexpr double kTypicalInkQuantile = 0.9;

double quantileOf(std::vector<uchar> values, double quantile)
{
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(quantile * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

} // namespace

std::optional<double> contrastLevel(const cv::Mat& ink, const cv::Mat& mask, double share)
{
    std::vector<uchar> inside, outside;
    for (int y = 0; y < ink.rows; ++y)
        for (int x = 0; x < ink.cols; ++x)
            (mask.at<uchar>(y, x) != 0 ? inside : outside).push_back(ink.at<uchar>(y, x));
    if (inside.empty() || outside.empty())
        return std::nullopt;
    const double background = quantileOf(outside, 0.5);
    const double typical = quantileOf(inside, kTypicalInkQuantile);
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
