#include "measurement/InkAcross.hpp"

#include <algorithm>

namespace chromosome_analyze {

namespace {

// Rows averaged on either side of the row measured.
constexpr int kRowsAround = 1;
constexpr int kMaxGrey = 255;

} // namespace

void inkAcross(const cv::Mat& grey, int row, bool brightOnDark, int first, int last, std::vector<double>& ink)
{
    const int from = std::max(0, row - kRowsAround);
    const int to = std::min(grey.rows - 1, row + kRowsAround);
    ink.assign(static_cast<std::size_t>(grey.cols), 0.0);
    double* sums = ink.data();
    // The polarity is decided once per row, not per pixel.
    for (int r = from; r <= to; ++r) {
        const uchar* line = grey.ptr<uchar>(r);
        if (brightOnDark)
            for (int c = first; c <= last; ++c)
                sums[c] += line[c];
        else
            for (int c = first; c <= last; ++c)
                sums[c] += kMaxGrey - line[c];
    }
    const int count = to - from + 1;
    for (int c = first; c <= last; ++c)
        sums[c] /= count;
}

} // namespace chromosome_analyze
