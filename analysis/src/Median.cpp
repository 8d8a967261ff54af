/*
 * Takes medians by partial selection, or a rank from level counts, without a full sort.
 */
#include "Median.hpp"

namespace chromosome_analyze {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 != 0)
        return upper;
    // nth_element left nothing larger before the middle, so the largest there is the lower middle:
    // {4, 1, 3, 2} gives 2 and 3, hence 2.5.
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2.0;
}

int levelAtRank(const LevelCounts& counts, std::size_t rank)
{
    int level = 0;
    // Empty levels are passed over: counts 2, 0, 3 and rank 2 give level 2.
    for (std::size_t seen = counts[0]; seen <= rank; seen += counts[static_cast<std::size_t>(level)])
        ++level;
    return level;
}

double medianAlong(const std::vector<cv::Point>& points, const cv::Mat_<float>& map)
{
    std::vector<double> values;
    values.reserve(points.size());
    for (const cv::Point& p : points)
        values.push_back(map(p));
    return median(values);
}

} // namespace chromosome_analyze
