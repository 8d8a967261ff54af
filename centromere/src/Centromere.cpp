#include <centromere/Centromere.hpp>

#include <utility>

// Placeholder until the analysis lands.
Centromere::Centromere(cv::Mat greyImage, cv::Mat maskImage, std::vector<cv::Point> axisPoints, int windowPercent,
                       double gaussSigma, double gaussMean, int maxOffset)
    : greyImage(std::move(greyImage)), maskImage(std::move(maskImage)), axisPoints(std::move(axisPoints)),
      gaussSigma(gaussSigma), gaussMean(gaussMean), maxOffset(maxOffset), windowPercent(windowPercent)
{
}

int Centromere::getCentromerePoints(cv::Point&, cv::Point&, double&, double&, double&) { return kErrorNoCandidate; }

void Centromere::calculateRankingScore() {}

std::vector<double> Centromere::getGauss(double, double, int) { return {}; }

int Centromere::getMsgQueue(MessageQueue& queue)
{
    queue = msgQueue;
    return 0;
}
