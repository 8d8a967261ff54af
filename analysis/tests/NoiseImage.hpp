#pragma once

#include <random>

#include <opencv2/core.hpp>

/// A side x side picture with every pixel 255 or 0 at even odds, the same for every seed.
inline cv::Mat noiseImage(int side, unsigned seed)
{
    std::mt19937 random(seed);
    cv::Mat noise(side, side, CV_8UC1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            noise.at<uchar>(y, x) = (random() & 1U) != 0 ? 255 : 0;
    return noise;
}
