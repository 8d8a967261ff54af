/*
 * Copies the selected pixels into a list and leaves the middle value to `median`.
 */
#include "components/MedianInk.hpp"

#include <vector>

#include "Median.hpp"

namespace chromosome_analyze {

double medianInk(const cv::Mat& ink, const cv::Mat& where)
{
    std::vector<double> values;
    // `where` is read at `ink`'s coordinates, so it must be no smaller.
    for (int y = 0; y < ink.rows; ++y)
        for (int x = 0; x < ink.cols; ++x)
            if (where.at<uchar>(y, x) != 0)
                values.push_back(ink.at<uchar>(y, x));
    return median(values);
}

} // namespace chromosome_analyze
