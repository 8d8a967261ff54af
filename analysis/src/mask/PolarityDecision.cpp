#include "mask/PolarityDecision.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"
#include "Median.hpp"
#include "mask/OtsuSplit.hpp"

namespace chromosome_analyze {

namespace {

// The background of a spread or a crop surrounds the chromosomes, so the image's border lies
// mostly on the background's side of the grey levels. Measured on real spreads and crops of
// both polarities, the border's share on the background's side is at least 0.73; below this a
// chromosome lying along the border could outweigh it.
constexpr double kBorderMajority = 0.6;
// Two sides of the grey levels closer than this are one flat frame.
constexpr double kMinContrast = 8.0;
// Without a border to tell, the background is the larger side.
constexpr double kLargerShare = 0.5;
constexpr int kLevels = 256;

struct Sides {
    double split = 0.0;
    double lightShare = 0.0; ///< share of the pixels above the split
    double darkMean = 0.0;
    double lightMean = 0.0;
};

// The mean of the levels [first, last) of `counts`, as cv::mean computes it: the exact sum times
// the reciprocal of the count.
double meanOfLevels(const LevelCounts& counts, int first, int last, std::size_t count)
{
    std::uint64_t sum = 0;
    for (int level = first; level < last; ++level)
        sum += static_cast<std::uint64_t>(level) * counts[static_cast<std::size_t>(level)];
    return static_cast<double>(sum) * (1.0 / static_cast<double>(count));
}

Sides sidesOf(const cv::Mat& grey)
{
    Sides sides;
    // Both sides' counts and means from one histogram, the one Otsu's split is read from: the
    // light side is the levels above the split.
    const LevelCounts counts = countLevels(grey);
    sides.split = otsuSplit(counts);
    stopPoint();
    const int firstLight = static_cast<int>(std::floor(sides.split)) + 1;
    const std::size_t lightCount =
        std::accumulate(counts.begin() + std::min(firstLight, kLevels), counts.end(), std::size_t{0});
    const std::size_t darkCount = grey.total() - lightCount;
    sides.lightShare = static_cast<double>(lightCount) / static_cast<double>(grey.total());
    if (lightCount > 0)
        sides.lightMean = meanOfLevels(counts, firstLight, kLevels, lightCount);
    if (darkCount > 0)
        sides.darkMean = meanOfLevels(counts, 0, firstLight, darkCount);
    return sides;
}

// Share of the border pixels above `split`.
double lightBorderShare(const cv::Mat& grey, double split)
{
    int light = 0;
    int total = 0;
    const auto count = [&](int y, int x) {
        light += grey.at<uchar>(y, x) > split ? 1 : 0;
        ++total;
    };
    for (int x = 0; x < grey.cols; ++x) {
        count(0, x);
        if (grey.rows > 1)
            count(grey.rows - 1, x);
    }
    for (int y = 1; y + 1 < grey.rows; ++y) {
        count(y, 0);
        if (grey.cols > 1)
            count(y, grey.cols - 1);
    }
    return total > 0 ? static_cast<double>(light) / total : 0.0;
}

PolarityDecision fromMask(const cv::Mat& grey, const cv::Mat& mask)
{
    cv::Mat outside;
    cv::compare(mask, 0, outside, cv::CMP_EQ);
    return {cv::mean(grey, mask)[0] > cv::mean(grey, outside)[0], "mask"};
}

PolarityDecision fromImage(const cv::Mat& grey)
{
    const Sides sides = sidesOf(grey);
    // Otsu splits a flat frame anywhere; one side empty is no split at all.
    const bool oneSided = sides.lightShare <= 0.0 || sides.lightShare >= 1.0;
    if (oneSided || sides.lightMean - sides.darkMean < kMinContrast)
        return {false, "no contrast"};
    const double lightBorder = lightBorderShare(grey, sides.split);
    if (lightBorder >= kBorderMajority)
        return {false, "border"};
    if (lightBorder <= 1.0 - kBorderMajority)
        return {true, "border"};
    return {sides.lightShare < kLargerShare, "histogram"};
}

bool holdsBothSides(const cv::Mat& mask)
{
    const int inside = cv::countNonZero(mask);
    return inside > 0 && inside < static_cast<int>(mask.total());
}

} // namespace

PolarityDecision decidePolarity(const cv::Mat& grey, const cv::Mat& mask, Polarity setting)
{
    if (setting != Polarity::Automatic)
        return {setting == Polarity::Bright, "option"};
    if (grey.empty())
        return {false, "no contrast"};
    if (!mask.empty() && holdsBothSides(mask))
        return fromMask(grey, mask);
    return fromImage(grey);
}

const char* polarityName(bool bright) { return bright ? "bright" : "dark"; }

} // namespace chromosome_analyze
