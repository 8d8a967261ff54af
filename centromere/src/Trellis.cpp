#include "Trellis.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kMinimumAxisPoints = 3;

// From 2^52 on every double is an integer.
constexpr double kFirstIntegralMagnitude = 4503599627370496.0;

// Consecutive profile positions are neighbouring pixels, so a step's squared length is 1 or 2: the
// square roots up to 2 are tabled (sqrt 2 as the correctly rounded double that std::sqrt gives),
// any other square is computed.
constexpr double kSegmentLengths[] = {0.0, 1.0, 1.4142135623730951};
constexpr int kTabledSquares = 3;

/// std::nearbyint without the library call: adding and then removing 2^52 leaves the integer
/// that the current rounding mode picks (halves to even under the default one). A zero may come
/// out unsigned where nearbyint keeps its sign; nothing here tells the two apart.
inline double nearbyInteger(double value)
{
    if (!(std::fabs(value) < kFirstIntegralMagnitude)) {
        return value; // integral already (or not a number)
    }
    return value >= 0.0 ? (value + kFirstIntegralMagnitude) - kFirstIntegralMagnitude
                        : (value - kFirstIntegralMagnitude) + kFirstIntegralMagnitude;
}

/// The exact sqrt of the integer dx^2 + dy^2, the length of the step between two positions.
inline double segmentLength(int dx, int dy)
{
    const int square = dx * dx + dy * dy;
    return square < kTabledSquares ? kSegmentLengths[square] : std::sqrt(static_cast<double>(square));
}

/// One accepted position of a walk: where it is, its weighted grey value, and the length of the
/// step from the position accepted before it (the centre for the first).
struct Accepted {
    cv::Point position;
    double value;
    double segment;
};

/// What the walks read, held as plain values: a walk copies them into locals, which no store to
/// a profile list can alias, so they are loaded once per walk rather than once per step.
struct Pixels {
    const uchar* mask;
    std::size_t maskStep;
    const uchar* grey;
    std::size_t greyStep;
    double columns; // of the smaller image: beyond either counts as outside
    double rows;
    const double* weights;
    std::size_t weightCount;

    Pixels(const cv::Mat& maskImage, const cv::Mat& greyImage, const std::vector<double>& gaussWeights)
        : mask(maskImage.data), maskStep(maskImage.step[0]), grey(greyImage.data), greyStep(greyImage.step[0]),
          columns(std::min(maskImage.cols, greyImage.cols)), rows(std::min(maskImage.rows, greyImage.rows)),
          weights(gaussWeights.data()), weightCount(gaussWeights.size())
    {
    }

    bool inside(double x, double y) const { return x >= 0.0 && x < columns && y >= 0.0 && y < rows; }
    double centreValue(cv::Point centre) const
    {
        return grey[static_cast<std::size_t>(centre.y) * greyStep + static_cast<std::size_t>(centre.x)] * weights[0];
    }
};

/// Walks from `centre` along (nx, ny), one unit per step, and hands every accepted position,
/// nearest first, to `accept`. A walk ends at the first background pixel or image border.
/// Along a ray the rounded positions never go back, so a pixel can only repeat the one accepted
/// just before it, and a repeat takes no weight. Returns the number accepted.
template <class Accept>
std::size_t walkSide(const Pixels& pixels, cv::Point centre, double nx, double ny, Accept&& accept)
{
    const uchar* const mask = pixels.mask;
    const std::size_t maskStep = pixels.maskStep;
    const uchar* const grey = pixels.grey;
    const std::size_t greyStep = pixels.greyStep;
    const double columns = pixels.columns;
    const double rows = pixels.rows;
    const double* const weights = pixels.weights;
    const std::size_t weightCount = pixels.weightCount;
    const double cx = centre.x;
    const double cy = centre.y;

    std::size_t accepted = 0;
    int lastX = centre.x;
    int lastY = centre.y;
    for (std::size_t step = 1; step < weightCount; ++step) {
        const double offset = static_cast<double>(step);
        const double x = nearbyInteger(cx + offset * nx);
        const double y = nearbyInteger(cy + offset * ny);
        if (!(x >= 0.0 && x < columns && y >= 0.0 && y < rows)) {
            break; // beyond the border counts as background
        }
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        if (mask[static_cast<std::size_t>(py) * maskStep + static_cast<std::size_t>(px)] == 0) {
            break;
        }
        if (accepted > 0 && px == lastX && py == lastY) {
            continue;
        }
        ++accepted;
        const uchar greyValue = grey[static_cast<std::size_t>(py) * greyStep + static_cast<std::size_t>(px)];
        accept(Accepted{{px, py}, greyValue * weights[accepted], segmentLength(px - lastX, py - lastY)});
        lastX = px;
        lastY = py;
    }
    return accepted;
}

/// A cross-section's polyline length and the sum of its weighted values, added up in profile
/// order (positive side farthest first, the centre, negative side nearest first): the order in
/// which the sums round.
struct ProfileSums {
    double length = 0.0;
    double value = 0.0;
};

/// The unit normal (direction.y, -direction.x) of the axis direction prevPoint -> nextPoint at a
/// cross-section's centre, or the status that says why the cross-section cannot be sampled.
int normalOf(const Pixels& pixels, cv::Point centerPoint, cv::Point prevPoint, cv::Point nextPoint, cv::Point2d& normal)
{
    if (pixels.weightCount == 0) {
        return Trellis::kErrorNoWeights;
    }
    if (!pixels.inside(centerPoint.x, centerPoint.y)) {
        return Trellis::kErrorCenterOutsideImage;
    }
    // Differences in double: exact for any two int coordinates, and no int overflow.
    const double dx = static_cast<double>(nextPoint.x) - static_cast<double>(prevPoint.x);
    const double dy = static_cast<double>(nextPoint.y) - static_cast<double>(prevPoint.y);
    if (dx == 0.0 && dy == 0.0) {
        return Trellis::kErrorNoAxisDirection;
    }
    const double length = std::sqrt(dx * dx + dy * dy);
    const cv::Point2d direction(dx / length, dy / length);
    normal = cv::Point2d(direction.y, -direction.x);
    return Trellis::kSuccess;
}

} // namespace

Trellis::Trellis(cv::Mat maskImage, cv::Mat greyImage, std::vector<cv::Point> axisPoints,
                 std::vector<double> gaussWeights)
    : maskImage(std::move(maskImage)), greyImage(std::move(greyImage)), axisPoints(std::move(axisPoints)),
      gaussWeights(std::move(gaussWeights))
{
}

int Trellis::getIntensityValues(cv::Point centerPoint, cv::Point prevPoint, cv::Point nextPoint,
                                std::vector<cv::Point>& points, std::vector<double>& values)
{
    const Pixels pixels(maskImage, greyImage, gaussWeights);
    cv::Point2d normal;
    const int status = normalOf(pixels, centerPoint, prevPoint, nextPoint, normal);
    if (status < 0) {
        return status;
    }
    const auto append = [&](const Accepted& accepted) {
        points.push_back(accepted.position);
        values.push_back(accepted.value);
    };

    // The positive side is collected nearest first, then turned so that the profile starts farthest out.
    const auto positiveStart = static_cast<std::ptrdiff_t>(points.size());
    walkSide(pixels, centerPoint, normal.x, normal.y, append);
    std::reverse(std::next(points.begin(), positiveStart), points.end());
    std::reverse(std::next(values.begin(), positiveStart), values.end());

    points.push_back(centerPoint);
    values.push_back(pixels.centreValue(centerPoint));

    walkSide(pixels, centerPoint, -normal.x, -normal.y, append);
    return kSuccess;
}

int Trellis::getTrellis(std::vector<double>& profileLengths, std::vector<double>& profileMeans)
{
    if (axisPoints.size() < kMinimumAxisPoints) {
        return kSuccess;
    }
    const std::size_t interiorCount = axisPoints.size() - 2;
    std::vector<double> lengths(interiorCount);
    std::vector<double> means(interiorCount);

    const Pixels pixels(maskImage, greyImage, gaussWeights);
    // The positive side is walked nearest first but summed farthest first, so its values and
    // steps wait here; one buffer serves every cross-section.
    std::vector<double> positiveValues(gaussWeights.size());
    std::vector<double> positiveSegments(gaussWeights.size());
    for (std::size_t i = 0; i < interiorCount; ++i) {
        const cv::Point centre = axisPoints[i + 1];
        cv::Point2d normal;
        const int status = normalOf(pixels, centre, axisPoints[i], axisPoints[i + 2], normal);
        if (status < 0) {
            msgQueue.setError("Error in getIntensityValues(). Error number: " + num2String(status));
            return status;
        }
        double* const values = positiveValues.data();
        double* const segments = positiveSegments.data();
        std::size_t stored = 0;
        const std::size_t positiveCount =
            walkSide(pixels, centre, normal.x, normal.y, [values, segments, &stored](const Accepted& accepted) {
                values[stored] = accepted.value;
                segments[stored] = accepted.segment;
                ++stored;
            });

        ProfileSums sums;
        for (std::size_t k = positiveCount; k > 0; --k) {
            sums.length += segments[k - 1];
            sums.value += values[k - 1];
        }
        sums.value += pixels.centreValue(centre);
        const std::size_t negativeCount =
            walkSide(pixels, centre, -normal.x, -normal.y, [&sums](const Accepted& accepted) {
                sums.length += accepted.segment;
                sums.value += accepted.value;
            });

        lengths[i] = sums.length;
        means[i] = sums.value / static_cast<double>(positiveCount + 1 + negativeCount);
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
