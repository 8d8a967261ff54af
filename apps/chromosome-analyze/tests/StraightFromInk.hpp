#pragma once

#include <functional>

#include "measurement/CentrelineResampling.hpp"

namespace chromosome_analyze {

/// A straightened chromosome of `rows` rows and 2 `centre` + 1 columns, centreline in column
/// `centre`, whose ink at (row, column) is `ink`: stored as the grey itself for a bright
/// chromosome, as its inverse for a dark one.
inline ResampledChromosome straightFromInk(int rows, int centre, bool brightOnDark,
                                           const std::function<int(int row, int column)>& ink)
{
    constexpr int kMaxGrey = 255;
    ResampledChromosome straight;
    straight.grey = cv::Mat(rows, 2 * centre + 1, CV_8UC1);
    straight.centreColumn = centre;
    for (int row = 0; row < straight.grey.rows; ++row)
        for (int column = 0; column < straight.grey.cols; ++column) {
            const int value = ink(row, column);
            straight.grey.at<uchar>(row, column) = static_cast<uchar>(brightOnDark ? value : kMaxGrey - value);
        }
    return straight;
}

} // namespace chromosome_analyze
