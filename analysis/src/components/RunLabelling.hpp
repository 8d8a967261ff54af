#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// A horizontal stretch of inside pixels: row `y`, columns [`begin`, `end`).
struct PixelRun {
    int y = 0;
    int begin = 0;
    int end = 0;
};

/// One 8-connected component of a mask, as its runs in raster order.
struct RunComponent {
    cv::Rect bbox;
    int area = 0;
    std::vector<PixelRun> runs;
};

/// The 8-connected components of the nonzero pixels of `mask` (8-bit, one channel), in the order
/// cv::connectedComponents numbers them: by the first 2 x 2 block, in raster order, that holds
/// one of their pixels. Memory follows the number of runs, not of pixels.
std::vector<RunComponent> labelRuns(const cv::Mat& mask);

/// A bbox-sized mask, 255 on the runs of `component` and 0 elsewhere.
cv::Mat runMask(const RunComponent& component);

} // namespace chromosome_analyze
