#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// How many values hold each 8-bit level.
using LevelCounts = std::array<std::size_t, 256>;

/// The level at 0-based `rank` among the counted values in ascending order, as a sort would give
/// it; `rank` must be below their total.
int levelAtRank(const LevelCounts& counts, std::size_t rank);

/// The median of `values` (the mean of the middle two for an even count); 0 when empty.
double median(std::vector<double> values);

/// The median of `map` at `points` (see median).
double medianAlong(const std::vector<cv::Point>& points, const cv::Mat_<float>& map);

/// The upper of the two middle values of `values` (the middle one for an odd count), a value
/// that occurs: what the half-width along the axis and the grey around the outline are read as.
/// `values` must not be empty.
template <typename Value> Value upperMedian(std::vector<Value> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace chromosome_analyze
