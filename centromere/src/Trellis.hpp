#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <messaging/MessageQueue.hpp>

// Samples Gaussian-weighted cross-sections of a chromosome along its medial axis.
class Trellis {
public:
    Trellis(cv::Mat maskImage, cv::Mat greyImage, std::vector<cv::Point> axisPoints, std::vector<double> gaussWeights);

    int getIntensityValues(cv::Point centerPoint, cv::Point prevPoint, cv::Point nextPoint,
                           std::vector<cv::Point>& points, std::vector<double>& values);
    int getTrellis(std::vector<double>& profileLengths, std::vector<double>& profileMeans);
    int getMsgQueue(MessageQueue& queue);

private:
    cv::Mat maskImage;
    cv::Mat greyImage;
    std::vector<cv::Point> axisPoints;
    std::vector<double> gaussWeights;
    MessageQueue msgQueue;
};
