// The straightforward sampler that the library's Trellis replaces; the order of every addition
// that reaches a result is the one the library keeps.
#include "ReferenceTrellis.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "Trellis.hpp"

namespace {

// For each interior axis point, a one-pixel-wide cut is laid at right angles to the line through
// its two neighbours and followed outwards on both sides while the mask is nonzero. The pixels end
// up in two parallel lists running from one end of the cut through the centre to the other, and
// only then are the length and the weighted mean taken from them. Sampler keeps references alone,
// so the images and weights must outlive it. Results gather in local lists and reach the caller
// once the whole axis has succeeded.
constexpr std::size_t kMinimumAxisPoints = 3;

struct Sampler {
    const cv::Mat& mask;
    const cv::Mat& grey;
    const std::vector<double>& weights;

    uchar pixelAt(const cv::Mat& image, cv::Point position) const { return image.ptr<uchar>(position.y)[position.x]; }

    // Takes doubles so that a coordinate is tested before it is cast to int, and uses the smaller
    // extent of the two images so that one test covers both.
    bool insideImages(double x, double y) const
    {
        const double columns = std::min(mask.cols, grey.cols);
        const double rows = std::min(mask.rows, grey.rows);
        return x >= 0.0 && x < columns && y >= 0.0 && y < rows;
    }

    void walkSide(cv::Point centerPoint, cv::Point2d normal, int side, std::vector<cv::Point>& points,
                  std::vector<double>& values) const
    {
        // Counts the distinct pixels taken, which can lag behind step. On a diagonal normal of
        // 0.707, steps 1, 2 and 3 round to 1, 1 and 2, so step 2 is skipped and step 3 gets
        // weights[2].
        std::size_t accepted = 0;
        for (std::size_t step = 1; step < weights.size(); ++step) {
            const double offset = side * static_cast<double>(step);
            const double x = std::nearbyint(centerPoint.x + offset * normal.x);
            const double y = std::nearbyint(centerPoint.y + offset * normal.y);
            if (!insideImages(x, y)) {
                return;
            }
            const cv::Point position(static_cast<int>(x), static_cast<int>(y));
            if (pixelAt(mask, position) == 0) {
                return;
            }
            // The count is tested first because on the positive side the list is still empty at
            // step 1, and back() would be undefined.
            if (accepted > 0 && position == points.back()) {
                continue;
            }
            ++accepted;
            points.push_back(position);
            values.push_back(pixelAt(grey, position) * weights[accepted]);
        }
    }

    // The centre is added without looking at the mask, so a successful call leaves at least one
    // value and meanOf never divides by zero.
    int crossSection(cv::Point centerPoint, cv::Point prevPoint, cv::Point nextPoint, std::vector<cv::Point>& points,
                     std::vector<double>& values) const
    {
        if (weights.empty()) {
            return Trellis::kErrorNoWeights;
        }
        if (!insideImages(centerPoint.x, centerPoint.y)) {
            return Trellis::kErrorCenterOutsideImage;
        }
        const double dx = static_cast<double>(nextPoint.x) - static_cast<double>(prevPoint.x);
        const double dy = static_cast<double>(nextPoint.y) - static_cast<double>(prevPoint.y);
        if (dx == 0.0 && dy == 0.0) {
            return Trellis::kErrorNoAxisDirection;
        }
        const double length = std::sqrt(dx * dx + dy * dy);
        const cv::Point2d direction(dx / length, dy / length);
        // An axis running to the right has direction (1, 0) and normal (0, -1), so the positive
        // side goes up the image.
        const cv::Point2d normal(direction.y, -direction.x);

        const auto positiveStart = static_cast<std::ptrdiff_t>(points.size());
        walkSide(centerPoint, normal, 1, points, values);
        // The walk went outwards; reversing puts the farthest pixel first, so list neighbours are
        // neighbours on the cut and polylineLength adds no jumps.
        std::reverse(std::next(points.begin(), positiveStart), points.end());
        std::reverse(std::next(values.begin(), positiveStart), values.end());
        points.push_back(centerPoint);
        values.push_back(pixelAt(grey, centerPoint) * weights[0]);
        walkSide(centerPoint, normal, -1, points, values);
        return Trellis::kSuccess;
    }
};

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

// Divides by the number of values, not by the sum of the weights.
double meanOf(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double value : values) {
        sum += value;
    }
    return sum / static_cast<double>(values.size());
}

} // namespace

int referenceTrellis(const cv::Mat& maskImage, const cv::Mat& greyImage, const std::vector<cv::Point>& axisPoints,
                     const std::vector<double>& gaussWeights, std::vector<double>& profileLengths,
                     std::vector<double>& profileMeans)
{
    if (axisPoints.size() < kMinimumAxisPoints) {
        return Trellis::kSuccess;
    }
    const Sampler sampler{maskImage, greyImage, gaussWeights};
    std::vector<double> lengths;
    std::vector<double> means;
    std::vector<cv::Point> points;
    std::vector<double> values;
    for (std::size_t i = 1; i + 1 < axisPoints.size(); ++i) {
        points.clear();
        values.clear();
        const int status = sampler.crossSection(axisPoints[i], axisPoints[i - 1], axisPoints[i + 1], points, values);
        if (status < 0) {
            return status;
        }
        lengths.push_back(polylineLength(points));
        means.push_back(meanOf(values));
    }
    profileLengths.insert(profileLengths.end(), lengths.begin(), lengths.end());
    profileMeans.insert(profileMeans.end(), means.begin(), means.end());
    return Trellis::kSuccess;
}
