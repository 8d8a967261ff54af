#include <bendline/Interpolation.hpp>

#include <utility>

// Placeholder until the curve fit lands.
Interpolation::Interpolation(std::vector<cv::Point> points) : inputPoints(std::move(points)) {}

int Interpolation::getSamplingParameter(int, int& sampleCount, int& endMargin, int& reducedLength)
{
    sampleCount = endMargin = reducedLength = 0;
    return kShortCurve;
}

int Interpolation::getSamplePointsIndex(std::vector<int>&) { return kShortCurve; }

int Interpolation::parametricCurve(std::vector<cv::Point>, std::vector<double>&, std::vector<double>&, cv::Mat&)
{
    return kErrorTooFewCurvePoints;
}

int Interpolation::getPoints(std::vector<cv::Point>&) { return kErrorTooFewInputPoints; }

int Interpolation::getMsgQueue(MessageQueue& queue)
{
    queue = msgQueue;
    return 0;
}
