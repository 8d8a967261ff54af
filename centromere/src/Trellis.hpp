#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <centromere/Centromere.hpp>
#include <messaging/MessageQueue.hpp>

/// Samples Gaussian-weighted cross-sections of a chromosome along its medial axis and reduces
/// each to a width and a mean weighted grey value. Internal to the centromere library; its
/// statuses share the number space of Centromere's so that they pass upwards unchanged.
class Trellis {
public:
    static constexpr int kSuccess = Centromere::kSuccess;
    /// The centre of a cross-section lies outside the images.
    static constexpr int kErrorCenterOutsideImage = Centromere::kErrorAxisPointOutsideImage;
    /// The weight table is empty, so not even the axis point can be weighted.
    static constexpr int kErrorNoWeights = Centromere::kErrorInvalidGaussSettings;
    /// The two neighbours of a cross-section's centre coincide: the axis has no direction there.
    static constexpr int kErrorNoAxisDirection = Centromere::kErrorNoAxisDirection;

    /// Stores the inputs (images shared, lists copied); checks nothing. `maskImage` is nonzero
    /// inside the chromosome; both images are read as 8-bit single-channel on one pixel grid.
    Trellis(cv::Mat maskImage, cv::Mat greyImage, std::vector<cv::Point> axisPoints, std::vector<double> gaussWeights);

    /// Appends the cross-section through `centerPoint`, normal to the direction prevPoint -> nextPoint:
    /// positive side farthest first, the centre, negative side nearest first; values are grey times
    /// weight. A walk ends at the first background pixel or image border. Returns 0, or a negative
    /// status with nothing appended.
    int getIntensityValues(cv::Point centerPoint, cv::Point prevPoint, cv::Point nextPoint,
                           std::vector<cv::Point>& points, std::vector<double>& values);

    /// Appends, for every interior axis point in order, the cross-section's polyline length and the
    /// mean of its weighted values. Returns 0 (nothing appended for fewer than 3 axis points), or the
    /// failing sampler status with an error queued and both lists untouched.
    int getTrellis(std::vector<double>& profileLengths, std::vector<double>& profileMeans);

    /// Replaces the contents of `queue` with a copy of this object's messages; returns 0.
    int getMsgQueue(MessageQueue& queue);

private:
    cv::Mat maskImage;
    cv::Mat greyImage;
    std::vector<cv::Point> axisPoints;
    std::vector<double> gaussWeights;
    MessageQueue msgQueue;
};
