#pragma once

#include <array>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

constexpr int kInkLevels = 256;

/// How many 8-connected pieces of at least `minPieceArea` pixels `{ink > t} & region` holds, for
/// every threshold t above `from` (entries at and below `from` are 0). One pass: the region's
/// pixels join a union-find brightest first. `ink` and `region` (nonzero inside) are CV_8UC1 of
/// one size.
std::array<int, kInkLevels> largePieceCounts(const cv::Mat& ink, const cv::Mat& region, int from, double minPieceArea);

} // namespace chromosome_analyze
