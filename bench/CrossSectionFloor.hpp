#pragma once

#include <vector>

#include <opencv2/core.hpp>

/// The least work any cross-section sampler must do: for every interior axis point it walks the
/// normal both ways, reading the same mask and grey pixels as the centromere library, and sums
/// the weighted grey values and the polyline length. `lengths` and `means` are resized to one
/// entry per interior point (no allocation once they have the size). Returns the number of
/// profile positions read. Needs CV_8UC1 images covering every position walked and distinct
/// neighbours around each interior point.
long sampleCrossSectionsFloor(const cv::Mat& maskImage, const cv::Mat& greyImage,
                              const std::vector<cv::Point>& axisPoints, const std::vector<double>& weights,
                              std::vector<double>& lengths, std::vector<double>& means);
