#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include <bendline/Export.hpp>
#include <messaging/MessageQueue.hpp>

/// Smooths and evenly resamples a traced point list (such as a chromosome axis) with a
/// not-a-knot cubic spline over normalised chord length, fitted through sample points
/// picked by a plan that depends on the list's length.
class BENDLINE_EXPORT Interpolation {
public:
    /// Results of the operations. Negative is a failure, positive a success with a notice.
    static constexpr int kSuccess = 0;
    /// Success of the sampling plan for a short curve (at most 39 points).
    static constexpr int kShortCurve = 16;
    /// getPoints: no curve could be fitted, or it had a coordinate that is not finite or not an
    /// `int`; the input points were appended instead.
    static constexpr int kUsedInputPoints = 300;
    /// getPoints: fewer than 4 input points; nothing appended.
    static constexpr int kErrorTooFewInputPoints = -300;
    /// parametricCurve: fewer than 4 points to fit; outputs untouched.
    static constexpr int kErrorTooFewCurvePoints = -301;

    /// Copies `points`; validates nothing.
    explicit Interpolation(std::vector<cv::Point> points);

    /// Sampling plan for a curve of `curveLength` points: how many sample points, how many
    /// points to leave out at each end, and a reduced length that is only reported.
    /// Posts "Short Curve detected" or "Long Curve detected"; returns 16 (short) or 0 (long).
    int getSamplingParameter(int curveLength, int& sampleCount, int& endMargin, int& reducedLength);

    /// Appends the ascending 0-based sample indexes of the input points to `sampleIndex`
    /// (nothing when the plan asks for a quarter of the points or more); returns the plan's result.
    int getSamplePointsIndex(std::vector<int>& sampleIndex);

    /// Fits the not-a-knot cubic spline through `samplePoints` (at least 4) over normalised chord
    /// length: replaces `tValues` (n values), `tSteps` (n - 1 intervals) and `slopes` (n x 2 CV_64F,
    /// dx/dt and dy/dt). Returns 0, or -301 with the outputs untouched when fewer than 4 points.
    int parametricCurve(std::vector<cv::Point> samplePoints, std::vector<double>& tValues, std::vector<double>& tSteps,
                        cv::Mat& slopes);

    /// Appends the smoothed, resampled curve (n - 2 * endMargin points) to `curvePoints`.
    /// The curve is appended whole or not at all. Returns 0; 300 when no curve could be fitted or
    /// represented in `int` points and the input points were appended instead; -300 with nothing
    /// appended when there are fewer than 4 input points.
    int getPoints(std::vector<cv::Point>& curvePoints);

    /// Replaces the contents of `queue` with a copy of this object's messages; returns 0.
    int getMsgQueue(MessageQueue& queue);

private:
    std::vector<cv::Point> inputPoints;
    MessageQueue msgQueue;
};
