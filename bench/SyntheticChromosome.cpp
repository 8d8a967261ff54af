#include "SyntheticChromosome.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Geometry of the arc: it turns by at most a quarter circle, and its radius stays well above the
// band's half width so that cross-sections never reach the centre of curvature.
constexpr double kMaxTurn = kPi / 2.0;
constexpr double kMinRadiusPerHalfWidth = 2.5;
constexpr int kImageMargin = 8;
constexpr double kEndCap = 3.0; // arc length, in pixels, by which the band outlasts the axis

// The constriction: where along the axis, how much narrower, how long.
constexpr double kConstrictionAt = 0.4;
constexpr double kConstrictionDepth = 0.35;
constexpr double kConstrictionLengthShare = 0.05;
constexpr double kMinConstrictionLength = 4.0;

// Grey levels: bands along the axis, a darker core across it, a light background.
constexpr double kBandPeriod = 23.0;
constexpr double kBandMean = 120.0;
constexpr double kBandAmplitude = 55.0;
constexpr double kCoreDarkening = 30.0;
constexpr unsigned char kBackgroundGrey = 235;
constexpr unsigned char kInsideMask = 255;

struct Arc {
    cv::Point2d centre;
    double radius = 0.0;
    double turn = 0.0; // radians covered by the axis
};

Arc arcFor(int axisLength, int halfWidth)
{
    const double arcLength = axisLength - 1.0;
    const double minRadius = kMinRadiusPerHalfWidth * halfWidth;
    Arc arc;
    arc.radius = std::max(minRadius, arcLength / kMaxTurn);
    arc.turn = arcLength / arc.radius;
    return arc;
}

double constrictedHalfWidth(double arcPosition, double arcLength, int halfWidth)
{
    const double centre = kConstrictionAt * arcLength;
    const double scale = std::max(kMinConstrictionLength, kConstrictionLengthShare * arcLength);
    const double z = (arcPosition - centre) / scale;
    return halfWidth * (1.0 - kConstrictionDepth * std::exp(-z * z));
}

unsigned char bandGrey(double arcPosition, double distance, double halfWidth)
{
    const double along = kBandMean + kBandAmplitude * std::sin(2.0 * kPi * arcPosition / kBandPeriod);
    const double across = kCoreDarkening * (1.0 - std::min(1.0, distance / std::max(1.0, halfWidth)));
    return cv::saturate_cast<unsigned char>(along - across);
}

// Places the arc so that the band, its end caps and a margin fit inside an image whose top left
// corner is (0, 0); returns the image size. The extremes of the annular sector are found by
// sampling its two rims densely, which is exact enough for a margin of several pixels.
cv::Size placeArc(Arc& arc, int halfWidth)
{
    constexpr int kRimSamples = 512;
    const double capAngle = kEndCap / arc.radius;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    cv::Point2d low(kInfinity, kInfinity);
    cv::Point2d high(-kInfinity, -kInfinity);
    for (const double radius : {arc.radius - halfWidth, arc.radius + halfWidth}) {
        for (int i = 0; i <= kRimSamples; ++i) {
            const double angle = -capAngle + (arc.turn + 2.0 * capAngle) * i / kRimSamples;
            const cv::Point2d p(radius * std::cos(angle), radius * std::sin(angle));
            low = cv::Point2d(std::min(low.x, p.x), std::min(low.y, p.y));
            high = cv::Point2d(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    }
    arc.centre = cv::Point2d(kImageMargin - low.x, kImageMargin - low.y);
    return cv::Size(static_cast<int>(std::ceil(high.x - low.x)) + 2 * kImageMargin + 1,
                    static_cast<int>(std::ceil(high.y - low.y)) + 2 * kImageMargin + 1);
}

void paintBand(SyntheticChromosome& chromosome, const Arc& arc, double arcLength, int halfWidth)
{
    for (int y = 0; y < chromosome.maskImage.rows; ++y) {
        auto* mask = chromosome.maskImage.ptr<unsigned char>(y);
        auto* grey = chromosome.greyImage.ptr<unsigned char>(y);
        for (int x = 0; x < chromosome.maskImage.cols; ++x) {
            const double dx = x - arc.centre.x;
            const double dy = y - arc.centre.y;
            const double arcPosition = std::atan2(dy, dx) * arc.radius;
            if (arcPosition < -kEndCap || arcPosition > arcLength + kEndCap)
                continue;
            const double distance = std::abs(std::hypot(dx, dy) - arc.radius);
            const double reach = constrictedHalfWidth(arcPosition, arcLength, halfWidth);
            if (distance > reach)
                continue;
            mask[x] = kInsideMask;
            grey[x] = bandGrey(arcPosition, distance, reach);
        }
    }
}

std::vector<cv::Point> traceAxis(const Arc& arc, int axisLength)
{
    std::vector<cv::Point> points;
    points.reserve(static_cast<std::size_t>(axisLength));
    for (int i = 0; i < axisLength; ++i) {
        const double angle = i / arc.radius;
        points.emplace_back(static_cast<int>(std::lround(arc.centre.x + arc.radius * std::cos(angle))),
                            static_cast<int>(std::lround(arc.centre.y + arc.radius * std::sin(angle))));
    }
    return points;
}

} // namespace

SyntheticChromosome makeSyntheticChromosome(int axisLength, int halfWidth)
{
    Arc arc = arcFor(axisLength, halfWidth);
    const cv::Size size = placeArc(arc, halfWidth);
    SyntheticChromosome chromosome;
    chromosome.maskImage = cv::Mat::zeros(size, CV_8UC1);
    chromosome.greyImage = cv::Mat(size, CV_8UC1, cv::Scalar(kBackgroundGrey));
    paintBand(chromosome, arc, axisLength - 1.0, halfWidth);
    chromosome.axisPoints = traceAxis(arc, axisLength);
    return chromosome;
}

std::vector<cv::Point> makeBentAxis(int count, double spacing)
{
    // An S: a sine wave of two periods whose amplitude is a tenth of the length, sampled at
    // equal steps of x; the step is chosen so that the points lie about `spacing` apart.
    constexpr double kAmplitudeShare = 0.1;
    constexpr double kPeriods = 2.0;
    const double length = spacing * std::max(1, count - 1);
    const double amplitude = kAmplitudeShare * length;
    std::vector<cv::Point> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = spacing * i;
        const double y = amplitude * std::sin(2.0 * kPi * kPeriods * x / length);
        const cv::Point point(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        points.push_back(point);
    }
    return points;
}
