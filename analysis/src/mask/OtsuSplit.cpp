#include "mask/OtsuSplit.hpp"

#include <algorithm>
#include <array>
#include <cfloat>

#include "AnalysisStop.hpp"

namespace chromosome_analyze {

LevelCounts countLevels(const cv::Mat& image)
{
    // Four tallies, each pixel of a group of four in its own: neighbours of one level, the rule
    // in a background, then do not wait on each other's increment.
    constexpr int kTallies = 4;
    std::array<LevelCounts, kTallies> tallies{};
    for (int y = 0; y < image.rows; ++y) {
        stopPoint();
        const uchar* row = image.ptr<uchar>(y);
        int x = 0;
        for (; x + kTallies <= image.cols; x += kTallies)
            for (int t = 0; t < kTallies; ++t)
                ++tallies[static_cast<std::size_t>(t)][row[x + t]];
        for (; x < image.cols; ++x)
            ++tallies[0][row[x]];
    }
    LevelCounts counts{};
    for (std::size_t level = 0; level < counts.size(); ++level)
        for (const LevelCounts& tally : tallies)
            counts[level] += tally[level];
    return counts;
}

int otsuSplit(const LevelCounts& counts)
{
    // The between-class variance over every split, in OpenCV's order of operations, so that
    // near-ties fall the same way.
    double total = 0.0;
    for (const std::size_t count : counts)
        total += static_cast<double>(count);
    if (total == 0.0)
        return 0;
    const double scale = 1.0 / total;
    double mean = 0.0;
    for (std::size_t level = 0; level < counts.size(); ++level)
        mean += static_cast<double>(level) * static_cast<double>(counts[level]);
    mean *= scale;
    double darkMean = 0.0;
    double darkShare = 0.0;
    double bestVariance = 0.0;
    int best = 0;
    for (std::size_t level = 0; level < counts.size(); ++level) {
        const double share = static_cast<double>(counts[level]) * scale;
        darkMean *= darkShare;
        darkShare += share;
        const double lightShare = 1.0 - darkShare;
        if (std::min(darkShare, lightShare) < FLT_EPSILON || std::max(darkShare, lightShare) > 1.0 - FLT_EPSILON)
            continue;
        darkMean = (darkMean + static_cast<double>(level) * share) / darkShare;
        const double lightMean = (mean - darkShare * darkMean) / lightShare;
        const double variance = darkShare * lightShare * (darkMean - lightMean) * (darkMean - lightMean);
        if (variance > bestVariance) {
            bestVariance = variance;
            best = static_cast<int>(level);
        }
    }
    return best;
}

} // namespace chromosome_analyze
