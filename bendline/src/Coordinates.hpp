#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

/// Column 0 is x, column 1 is y, widened so that differences of two of them stay exact.
inline std::int64_t coordinate(const cv::Point& point, int column) { return column == 0 ? point.x : point.y; }

/// to - from in one coordinate, exact in 64 bits, then converted.
inline double coordinateStep(const cv::Point& from, const cv::Point& to, int column)
{
    return static_cast<double>(coordinate(to, column) - coordinate(from, column));
}
