#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <centromere/Export.hpp>
#include <messaging/MessageQueue.hpp>

/// Locates the centromere of one chromosome: samples a Gaussian-weighted cross-section at
/// every interior medial-axis point, combines width and mean weighted grey value into one
/// profile and reports its lowest point, a second candidate outside a window around it,
/// a confidence for each and a ranking score.
class CENTROMERE_EXPORT Centromere {
public:
    /// Statuses of getCentromerePoints. 0 is success; every failure writes no output.
    static constexpr int kSuccess = 0;
    /// Grey or mask image empty, not CV_8UC1, or the two of different sizes.
    static constexpr int kErrorInvalidImages = -1;
    /// Fewer than 3 axis points: there is no interior point to sample.
    static constexpr int kErrorTooFewAxisPoints = -2;
    /// An axis point lies outside the images.
    static constexpr int kErrorAxisPointOutsideImage = -3;
    /// gaussSigma not finite or <= 0, gaussMean not finite, or maxOffset < 0.
    static constexpr int kErrorInvalidGaussSettings = -4;
    /// windowPercent < 0, or an exclusion window that would remove every profile entry.
    static constexpr int kErrorInvalidWindow = -5;
    /// A combined profile or confidence that is not finite, or no candidate at all.
    static constexpr int kErrorNoCandidate = -6;
    /// An interior axis point whose two neighbours coincide, so the axis has no direction
    /// there (reported by the cross-section sampler).
    static constexpr int kErrorNoAxisDirection = -7;
    /// Status of getSearchProfiles: no successful getCentromerePoints yet, or the last one failed.
    static constexpr int kErrorNoSearch = -8;

    /// Stores the inputs (images shared, not copied; axis points copied); validates nothing.
    /// `maskImage` is nonzero inside the chromosome; `axisPoints` run from one end to the other.
    Centromere(cv::Mat greyImage, cv::Mat maskImage, std::vector<cv::Point> axisPoints, int windowPercent,
               double gaussSigma, double gaussMean, int maxOffset);

    /// Runs the whole analysis. On success writes all five outputs and returns 0; on failure
    /// returns one of the negative statuses above, writes no output and says why in the messages
    /// (and getSearchProfiles then answers kErrorNoSearch until the next success).
    /// The points are the axis points where the candidates' cross-sections were taken; confidences
    /// are percentages; `ranking` is the candidates' distance in percent of the axis.
    int getCentromerePoints(cv::Point& firstPoint, cv::Point& secondPoint, double& firstConfidence,
                            double& secondConfidence, double& ranking);

    /// What the last successful getCentromerePoints saw: per profile entry j (taken at axis point j + 1) the width,
    /// the mean weighted grey value and the combined value, and the entries of the first and second candidates.
    /// Replaces the three lists' contents and returns 0; otherwise returns a negative status and leaves every output
    /// untouched. The profiles are sampled again from the held inputs; the images are shared, so they describe their
    /// current pixels (unchanged pixels give exactly what the search saw). Posts no message.
    int getSearchProfiles(std::vector<double>& widths, std::vector<double>& means, std::vector<double>& combined,
                          int& firstEntry, int& secondEntry) const;

    /// getCentromerePoints, then on success what getSearchProfiles answers after it, from the one sampling the
    /// search makes: the same status and outputs as the two calls in turn, without sampling the profiles again.
    /// On failure writes no output, as getCentromerePoints.
    int getCentromerePointsAndProfiles(cv::Point& firstPoint, cv::Point& secondPoint, double& firstConfidence,
                                       double& secondConfidence, double& ranking, std::vector<double>& widths,
                                       std::vector<double>& means, std::vector<double>& combined, int& firstEntry,
                                       int& secondEntry);

    /// Sets the ranking score: |firstIndex - secondIndex| / N * 100, N the number of axis points.
    void calculateRankingScore();

    /// Normal density with `mean` and `sigma` sampled at 0..maxOffset (maxOffset + 1 values, not
    /// renormalised). Empty when maxOffset < 0, or when sigma is not finite or <= 0.
    std::vector<double> getGauss(double sigma, double mean, int maxOffset);

    /// Normal density with `mean` and `sigma` sampled at 0..maxOffset, as getGauss (which forwards to it); needs no
    /// object.
    static std::vector<double> gaussWeights(double sigma, double mean, int maxOffset);

    /// Replaces the contents of `queue` with a copy of this object's messages; returns 0.
    int getMsgQueue(MessageQueue& queue);

private:
    cv::Mat greyImage;
    cv::Mat maskImage;
    std::vector<cv::Point> axisPoints;
    double gaussSigma;
    double gaussMean;
    int maxOffset;
    int windowPercent;
    MessageQueue msgQueue;
    int firstIndex = -1; ///< full-profile entry of the first candidate; -1 while no search has succeeded
    int secondIndex = 0;
    double rankingScore = 0.0;
};
