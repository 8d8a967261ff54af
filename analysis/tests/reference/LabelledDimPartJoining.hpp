#pragma once

// The dim parts joined through OpenCV's labelling of each class, pixel by pixel: every dim
// pixel looks up the seed labels of its eight neighbours. The reference that
// markSeedsWithTheirDimParts is held to pixel for pixel.

#include <map>

#include <opencv2/imgproc.hpp>

#include "mask/DimPartJoining.hpp"

namespace reference {

inline cv::Mat labelledDimPartJoining(const cv::Mat& signal, chromosome_analyze::MaskLevels levels)
{
    const cv::Mat seeds = signal > levels.seed;
    const cv::Mat dim = (signal > levels.dim) & ~seeds;
    cv::Mat seedLabels;
    cv::Mat dimLabels;
    cv::connectedComponents(seeds, seedLabels, 8, CV_32S);
    cv::connectedComponents(dim, dimLabels, 8, CV_32S);
    constexpr int kSeveral = -1;
    std::map<int, int> touched; // dim label: the one seed label it touches, or kSeveral
    for (int y = 0; y < signal.rows; ++y)
        for (int x = 0; x < signal.cols; ++x) {
            if (dimLabels.at<int>(y, x) == 0)
                continue;
            for (int ny = std::max(0, y - 1); ny <= std::min(signal.rows - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(signal.cols - 1, x + 1); ++nx) {
                    const int seed = seedLabels.at<int>(ny, nx);
                    if (seed == 0)
                        continue;
                    const auto known = touched.find(dimLabels.at<int>(y, x));
                    if (known == touched.end())
                        touched[dimLabels.at<int>(y, x)] = seed;
                    else if (known->second != seed)
                        known->second = kSeveral;
                }
        }
    cv::Mat mask = seeds.clone();
    for (int y = 0; y < signal.rows; ++y)
        for (int x = 0; x < signal.cols; ++x) {
            const auto known = touched.find(dimLabels.at<int>(y, x));
            if (dimLabels.at<int>(y, x) != 0 && known != touched.end() && known->second != kSeveral)
                mask.at<uchar>(y, x) = 255;
        }
    return mask;
}

} // namespace reference
