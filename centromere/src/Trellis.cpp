#include "Trellis.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr int kPositiveSide = 1;
constexpr int kNegativeSide = -1;
constexpr std::size_t kMinimumAxisPoints = 3;

uchar pixelAt(const cv::Mat& image, cv::Point position) { return image.ptr<uchar>(position.y)[position.x]; }

// Length of the polyline through the positions in order. The squares are summed as integers
// before the square root, so that every segment is the exact sqrt of an integer.
double polylineLength(const std::vector<cv::Point>& points)
{
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int dx = points[i - 1].x - points[i].x;
        const int dy = points[i - 1].y - points[i].y;
        length += std::sqrt(static_cast<double>(dx * dx + dy * dy));
    }
    return length;
}

// Plain mean of the weighted values (not divided by the sum of the weights), summed in profile order.
double meanOf(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double value : values) {
        sum += value;
    }
    return sum / static_cast<double>(values.size());
}

} // namespace

Trellis::Trellis(cv::Mat maskImage, cv::Mat greyImage, std::vector<cv::Point> axisPoints,
                 std::vector<double> gaussWeights)
    : maskImage(std::move(maskImage)), greyImage(std::move(greyImage)), axisPoints(std::move(axisPoints)),
      gaussWeights(std::move(gaussWeights))
{
}

bool Trellis::insideImages(double x, double y) const
{
    const double columns = std::min(maskImage.cols, greyImage.cols);
    const double rows = std::min(maskImage.rows, greyImage.rows);
    return x >= 0.0 && x < columns && y >= 0.0 && y < rows;
}

// Walks from the centre along `side` times the normal and appends the accepted positions nearest
// first. Consecutive steps are one unit apart, so a pixel can only repeat the one accepted just
// before it: comparing with the last accepted position is enough.
void Trellis::walkSide(cv::Point centerPoint, cv::Point2d normal, int side, std::vector<cv::Point>& points,
                       std::vector<double>& values) const
{
    std::size_t accepted = 0;
    for (std::size_t step = 1; step < gaussWeights.size(); ++step) {
        const double offset = side * static_cast<double>(step);
        // nearbyint under the default rounding mode sends halves to the even neighbour.
        const double x = std::nearbyint(centerPoint.x + offset * normal.x);
        const double y = std::nearbyint(centerPoint.y + offset * normal.y);
        if (!insideImages(x, y)) {
            return; // beyond the border counts as background
        }
        const cv::Point position(static_cast<int>(x), static_cast<int>(y));
        if (pixelAt(maskImage, position) == 0) {
            return;
        }
        if (accepted > 0 && position == points.back()) {
            continue; // a repeat takes no weight
        }
        ++accepted;
        points.push_back(position);
        values.push_back(pixelAt(greyImage, position) * gaussWeights[accepted]);
    }
}

int Trellis::getIntensityValues(cv::Point centerPoint, cv::Point prevPoint, cv::Point nextPoint,
                                std::vector<cv::Point>& points, std::vector<double>& values)
{
    if (gaussWeights.empty()) {
        return kErrorNoWeights;
    }
    if (!insideImages(centerPoint.x, centerPoint.y)) {
        return kErrorCenterOutsideImage;
    }
    // Differences in double: exact for any two int coordinates, and no int overflow.
    const double dx = static_cast<double>(nextPoint.x) - static_cast<double>(prevPoint.x);
    const double dy = static_cast<double>(nextPoint.y) - static_cast<double>(prevPoint.y);
    if (dx == 0.0 && dy == 0.0) {
        return kErrorNoAxisDirection;
    }
    const double length = std::sqrt(dx * dx + dy * dy);
    const cv::Point2d direction(dx / length, dy / length);
    const cv::Point2d normal(direction.y, -direction.x);

    // The positive side is collected nearest first, then turned so that the profile starts farthest out.
    const auto positiveStart = static_cast<std::ptrdiff_t>(points.size());
    walkSide(centerPoint, normal, kPositiveSide, points, values);
    std::reverse(std::next(points.begin(), positiveStart), points.end());
    std::reverse(std::next(values.begin(), positiveStart), values.end());

    points.push_back(centerPoint);
    values.push_back(pixelAt(greyImage, centerPoint) * gaussWeights[0]);

    walkSide(centerPoint, normal, kNegativeSide, points, values);
    return kSuccess;
}

int Trellis::getTrellis(std::vector<double>& profileLengths, std::vector<double>& profileMeans)
{
    if (axisPoints.size() < kMinimumAxisPoints) {
        return kSuccess;
    }
    const std::size_t interiorCount = axisPoints.size() - 2;
    std::vector<double> lengths;
    std::vector<double> means;
    lengths.reserve(interiorCount);
    means.reserve(interiorCount);

    // One pair of scratch lists serves every cross-section: cleared, they keep their capacity.
    std::vector<cv::Point> points;
    std::vector<double> values;
    for (std::size_t i = 1; i + 1 < axisPoints.size(); ++i) {
        points.clear();
        values.clear();
        const int status = getIntensityValues(axisPoints[i], axisPoints[i - 1], axisPoints[i + 1], points, values);
        if (status < 0) {
            msgQueue.setError("Error in getIntensityValues(). Error number: " + num2String(status));
            return status;
        }
        lengths.push_back(polylineLength(points));
        means.push_back(meanOf(values));
    }

    profileLengths.insert(profileLengths.end(), lengths.begin(), lengths.end());
    profileMeans.insert(profileMeans.end(), means.begin(), means.end());
    return kSuccess;
}

int Trellis::getMsgQueue(MessageQueue& queue)
{
    queue = msgQueue;
    return 0;
}
