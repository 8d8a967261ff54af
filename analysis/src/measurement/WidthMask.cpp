#include "measurement/WidthMask.hpp"

#include "AnalysisStop.hpp"
#include "Median.hpp"

namespace chromosome_analyze {

namespace {

// The chromosome's typical ink: high in its cross-sections but above its few brightest
// pixels, so that one bright band does not set it.
constexpr double kTypicalInkQuantile = 0.9;
constexpr double kMedian = 0.5;

// The value a sort of the counted values puts `quantile` of the way from the first to the last.
double quantileOf(const LevelCounts& counts, std::size_t total, double quantile)
{
    return levelAtRank(counts, static_cast<std::size_t>(quantile * static_cast<double>(total - 1)));
}

// The levels inside and outside the mask, counted.
struct InsideAndOutside {
    LevelCounts inside{};
    LevelCounts outside{};
    std::size_t insideTotal = 0;
    std::size_t outsideTotal = 0;
};

InsideAndOutside split(const cv::Mat& grey, const cv::Mat& mask)
{
    InsideAndOutside values;
    for (int y = 0; y < grey.rows; ++y) {
        stopPoint();
        const uchar* greyRow = grey.ptr<uchar>(y);
        const uchar* maskRow = mask.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x)
            ++(maskRow[x] != 0 ? values.inside : values.outside)[greyRow[x]];
    }
    values.insideTotal = static_cast<std::size_t>(cv::countNonZero(mask));
    values.outsideTotal = grey.total() - values.insideTotal;
    return values;
}

} // namespace

bool isBrightOnDark(const cv::Mat& grey, const cv::Mat& mask)
{
    const InsideAndOutside values = split(grey, mask);
    if (values.insideTotal == 0 || values.outsideTotal == 0)
        return false;
    return quantileOf(values.inside, values.insideTotal, kMedian) >
           quantileOf(values.outside, values.outsideTotal, kMedian);
}

std::optional<double> contrastLevel(const cv::Mat& ink, const cv::Mat& mask, double share)
{
    const InsideAndOutside values = split(ink, mask);
    if (values.insideTotal == 0 || values.outsideTotal == 0)
        return std::nullopt;
    const double background = quantileOf(values.outside, values.outsideTotal, kMedian);
    const double typical = quantileOf(values.inside, values.insideTotal, kTypicalInkQuantile);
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
