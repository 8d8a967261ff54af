#include "Trellis.hpp"

#include <utility>

// Placeholder until the sampler lands.
Trellis::Trellis(cv::Mat maskImage, cv::Mat greyImage, std::vector<cv::Point> axisPoints,
                 std::vector<double> gaussWeights)
    : maskImage(std::move(maskImage)), greyImage(std::move(greyImage)), axisPoints(std::move(axisPoints)),
      gaussWeights(std::move(gaussWeights))
{
}

int Trellis::getIntensityValues(cv::Point, cv::Point, cv::Point, std::vector<cv::Point>&, std::vector<double>&)
{
    return 0;
}

int Trellis::getTrellis(std::vector<double>&, std::vector<double>&) { return 0; }

int Trellis::getMsgQueue(MessageQueue& queue)
{
    queue = msgQueue;
    return 0;
}
