#include "Trellis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ReferenceTrellis.hpp"
#include "SyntheticChromosome.hpp"

namespace {

using Points = std::vector<cv::Point>;
using Values = std::vector<double>;
using Texts = std::deque<std::string>;

// Powers of two, so that every weighted grey value and every sum below is exact.
const Values kWeights = {1.0, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625};

Values firstWeights(std::size_t count) { return Values(kWeights.begin(), kWeights.begin() + count); }

constexpr int kBandRows = 13;
constexpr int kBandColumns = 7;
constexpr int kBandAxisRow = 6;
constexpr int kBandHalfHeight = 5;
const cv::Point kBandCenter(3, kBandAxisRow);

cv::Mat_<uchar> patternedGrey(int rows, int columns)
{
    cv::Mat_<uchar> grey(rows, columns);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            grey(y, x) = static_cast<uchar>((y * 37 + x * 53) % 256);
        }
    }
    return grey;
}

// Nonzero from 5 rows above to 5 rows below the axis row, background beyond.
cv::Mat_<uchar> bandMask()
{
    cv::Mat_<uchar> mask(kBandRows, kBandColumns, uchar(0));
    mask.rowRange(kBandAxisRow - kBandHalfHeight, kBandAxisRow + kBandHalfHeight + 1).setTo(255);
    return mask;
}

cv::Mat_<uchar> bandMaskWithGapAtRow(int row)
{
    cv::Mat_<uchar> mask = bandMask();
    mask.row(row).setTo(0);
    return mask;
}

// The vertical cross-section through the band centre: `up` rows above (farthest first), the centre,
// `down` rows below; the k-th row out on either side carries weight k.
void expectedVerticalProfile(const cv::Mat_<uchar>& grey, int up, int down, Points& points, Values& values)
{
    for (int k = up; k >= 1; --k) {
        points.emplace_back(kBandCenter.x, kBandCenter.y - k);
        values.push_back(grey(kBandCenter.y - k, kBandCenter.x) * kWeights[static_cast<std::size_t>(k)]);
    }
    points.push_back(kBandCenter);
    values.push_back(grey(kBandCenter) * kWeights[0]);
    for (int k = 1; k <= down; ++k) {
        points.emplace_back(kBandCenter.x, kBandCenter.y + k);
        values.push_back(grey(kBandCenter.y + k, kBandCenter.x) * kWeights[static_cast<std::size_t>(k)]);
    }
}

struct VerticalProfileCase {
    const char* name;
    cv::Mat_<uchar> mask;
    std::size_t weightCount;
    int expectedUp;
    int expectedDown;
};

} // namespace

TEST(Trellis, HorizontalAxisGivesVerticalProfile)
{
    const VerticalProfileCase cases[] = {
        {"band with more weights than rows", bandMask(), 7, 5, 5},
        {"band with exactly enough weights", bandMask(), 6, 5, 5},
        {"four weights stop after three steps", bandMask(), 4, 3, 3},
        {"one weight gives the axis point alone", bandMask(), 1, 0, 0},
        {"gap three rows up ends that side", bandMaskWithGapAtRow(kBandAxisRow - 3), 7, 2, 5},
        {"background all round, axis pixel too", cv::Mat_<uchar>(kBandRows, kBandColumns, uchar(0)), 7, 0, 0},
    };
    const cv::Mat_<uchar> grey = patternedGrey(kBandRows, kBandColumns);
    for (const VerticalProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Trellis trellis(c.mask, grey, {}, firstWeights(c.weightCount));
        Points points;
        Values values;
        // Axis runs in +x, so the normal (0, -1) points up: the positive side is above.
        ASSERT_EQ(trellis.getIntensityValues(kBandCenter, {2, kBandAxisRow}, {4, kBandAxisRow}, points, values), 0);

        Points expectedPoints;
        Values expectedValues;
        expectedVerticalProfile(grey, c.expectedUp, c.expectedDown, expectedPoints, expectedValues);
        EXPECT_EQ(points, expectedPoints);
        EXPECT_EQ(values, expectedValues);
    }
}

TEST(Trellis, AppendsAfterWhatTheListsHold)
{
    const cv::Mat_<uchar> grey = patternedGrey(kBandRows, kBandColumns);
    Trellis trellis(bandMask(), grey, {}, firstWeights(3));
    Points points = {{-9, -9}};
    Values values = {-1.0};
    ASSERT_EQ(trellis.getIntensityValues(kBandCenter, {2, kBandAxisRow}, {4, kBandAxisRow}, points, values), 0);

    Points expectedPoints = {{-9, -9}};
    Values expectedValues = {-1.0};
    expectedVerticalProfile(grey, 2, 2, expectedPoints, expectedValues);
    EXPECT_EQ(points, expectedPoints);
    EXPECT_EQ(values, expectedValues);
}

TEST(Trellis, ProfileFollowsAcceptedPixelsNotSteps)
{
    struct Case {
        const char* name;
        int size; // square image, all inside the mask
        cv::Point center;
        cv::Point prev;
        cv::Point next;
        std::vector<std::pair<cv::Point, std::size_t>> expected; // position and its weight index
    };
    const Case cases[] = {
        // 45 degrees: steps 2 and 6 land on the pixel of the step before, so 6 steps accept 4 pixels
        // per side and the 4th pixel (step 5) gets weight 4.
        {"oblique axis skips repeated pixels",
         11,
         {5, 5},
         {4, 4},
         {6, 6},
         {{{9, 1}, 4},
          {{8, 2}, 3},
          {{7, 3}, 2},
          {{6, 4}, 1},
          {{5, 5}, 0},
          {{4, 6}, 1},
          {{3, 7}, 2},
          {{2, 8}, 3},
          {{1, 9}, 4}}},
        {"walk ends at the image border",
         5,
         {2, 1},
         {1, 1},
         {3, 1},
         {{{2, 0}, 1}, {{2, 1}, 0}, {{2, 2}, 1}, {{2, 3}, 2}, {{2, 4}, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat_<uchar> grey = patternedGrey(c.size, c.size);
        Trellis trellis(cv::Mat_<uchar>(c.size, c.size, uchar(255)), grey, {}, kWeights);
        Points points;
        Values values;
        ASSERT_EQ(trellis.getIntensityValues(c.center, c.prev, c.next, points, values), 0);

        Points expectedPoints;
        Values expectedValues;
        for (const auto& [position, weight] : c.expected) {
            expectedPoints.push_back(position);
            expectedValues.push_back(grey(position) * kWeights[weight]);
        }
        EXPECT_EQ(points, expectedPoints);
        EXPECT_EQ(values, expectedValues);
    }
}

TEST(Trellis, UnsampleableCrossSectionFailsAndAppendsNothing)
{
    struct Case {
        const char* name;
        cv::Point center;
        cv::Point prev;
        cv::Point next;
        std::size_t weightCount;
        int status;
    };
    const Case cases[] = {
        {"neighbours coincide", kBandCenter, {2, 6}, {2, 6}, 7, Trellis::kErrorNoAxisDirection},
        {"centre right of the images", {kBandColumns, 6}, {2, 6}, {4, 6}, 7, Trellis::kErrorCenterOutsideImage},
        {"centre above the images", {3, -1}, {2, 6}, {4, 6}, 7, Trellis::kErrorCenterOutsideImage},
        {"no weights", kBandCenter, {2, 6}, {4, 6}, 0, Trellis::kErrorNoWeights},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trellis trellis(bandMask(), patternedGrey(kBandRows, kBandColumns), {}, firstWeights(c.weightCount));
        Points points = {{-9, -9}};
        Values values = {-1.0};
        EXPECT_EQ(trellis.getIntensityValues(c.center, c.prev, c.next, points, values), c.status);
        EXPECT_EQ(points, Points({{-9, -9}}));
        EXPECT_EQ(values, Values({-1.0}));
    }
}

namespace {

constexpr uchar kFlatGrey = 64;

// A straight horizontal chromosome in flat grey: interior column x + 1 reaches heights[x].first rows
// above and heights[x].second rows below the band's axis row.
cv::Mat_<uchar> columnsMask(const std::vector<std::pair<int, int>>& heights)
{
    cv::Mat_<uchar> mask(kBandRows, static_cast<int>(heights.size()) + 2, uchar(0));
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const int x = static_cast<int>(i) + 1;
        mask.col(x).rowRange(kBandAxisRow - heights[i].first, kBandAxisRow + heights[i].second + 1).setTo(255);
    }
    return mask;
}

Points horizontalAxis(int count)
{
    Points axis;
    for (int x = 0; x < count; ++x) {
        axis.emplace_back(x, kBandAxisRow);
    }
    return axis;
}

Points diagonalAxis(int from, int to)
{
    Points axis;
    for (int i = from; i <= to; ++i) {
        axis.emplace_back(i, i);
    }
    return axis;
}

struct SeriesCase {
    const char* name;
    cv::Mat_<uchar> mask;
    Points axis;
    Values lengths;
    Values means;
};

} // namespace

TEST(Trellis, SeriesHoldOneLengthAndMeanPerInteriorAxisPoint)
{
    // Flat grey 64 and power-of-two weights: a side of s rows adds 64 * (1 - 2^-s) to the sum.
    const double sqrt2 = std::sqrt(2.0);
    const SeriesCase cases[] = {
        {"no axis points", bandMask(), {}, {}, {}},
        {"two axis points", bandMask(), horizontalAxis(2), {}, {}},
        // Band of 11 rows: 5 + 5 steps, weight sum 1 + 2 * 0.96875.
        {"band", bandMask(), horizontalAxis(5), {10, 10, 10}, {188.0 / 11, 188.0 / 11, 188.0 / 11}},
        // Columns of 5 + 5, 2 + 3 and 0 + 0 rows, in axis order; the last is the axis pixel alone.
        {"columns of differing height",
         columnsMask({{5, 5}, {2, 3}, {0, 0}}),
         horizontalAxis(5),
         {10, 5, 0},
         {188.0 / 11, 168.0 / 6, 64}},
        // The middle point lies off the line of its neighbours; the direction is theirs, so the
        // cross-section stays vertical: 0 rows up (background), 5 down.
        {"three points, direction from the outer two",
         columnsMask({{0, 0}, {2, 3}, {0, 0}}),
         {{1, kBandAxisRow}, {2, kBandAxisRow - 2}, {3, kBandAxisRow}},
         {5},
         {126.0 / 6}},
        // 45 degrees: 4 accepted pixels per side (7 weights), every segment one diagonal step.
        {"diagonal", cv::Mat_<uchar>(15, 15, uchar(255)), diagonalAxis(4, 10), Values(5, 8 * sqrt2),
         Values(5, 184.0 / 9)},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat_<uchar> grey(c.mask.rows, c.mask.cols, kFlatGrey);
        Trellis trellis(c.mask, grey, c.axis, kWeights);
        Values lengths = {-1.0};
        Values means = {-1.0};
        ASSERT_EQ(trellis.getTrellis(lengths, means), 0);

        ASSERT_EQ(lengths.size(), c.lengths.size() + 1);
        ASSERT_EQ(means.size(), c.means.size() + 1);
        EXPECT_EQ(lengths[0], -1.0);
        EXPECT_EQ(means[0], -1.0);
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_NEAR(lengths[i + 1], c.lengths[i], 1e-12) << "entry " << i;
            EXPECT_NEAR(means[i + 1], c.means[i], 1e-12) << "entry " << i;
        }
    }
}

TEST(Trellis, FailingCrossSectionIsReportedAndLeavesSeriesUntouched)
{
    // The third point's neighbours, the second and the fourth, coincide.
    const Points axis = {{1, 6}, {2, 6}, {3, 6}, {2, 6}, {5, 6}};
    Trellis trellis(bandMask(), patternedGrey(kBandRows, kBandColumns), axis, kWeights);
    Values lengths = {-1.0};
    Values means = {-1.0};
    EXPECT_EQ(trellis.getTrellis(lengths, means), Trellis::kErrorNoAxisDirection);
    EXPECT_EQ(lengths, Values({-1.0}));
    EXPECT_EQ(means, Values({-1.0}));

    MessageQueue queue;
    EXPECT_EQ(trellis.getMsgQueue(queue), 0);
    EXPECT_EQ(queue.getErrors(), Texts({"Error in getIntensityValues(). Error number: -7"}));
    EXPECT_EQ(queue.getAll(), Texts({"Error in getIntensityValues(). Error number: -7"}));
}

namespace {

// Equal bit for bit, so that a change in the order of the additions shows even where == would not.
bool sameBits(const Values& a, const Values& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The library's sampler and the reference on the same inputs: the same status and, on success,
// the same series bit for bit, appended behind what the lists held.
void expectSameAsReference(const cv::Mat& mask, const cv::Mat& grey, const Points& axis, const Values& weights)
{
    Trellis trellis(mask, grey, axis, weights);
    Values lengths = {-1.0};
    Values means = {-1.0};
    const int status = trellis.getTrellis(lengths, means);
    Values expectedLengths = {-1.0};
    Values expectedMeans = {-1.0};
    ASSERT_EQ(status, referenceTrellis(mask, grey, axis, weights, expectedLengths, expectedMeans));
    EXPECT_TRUE(sameBits(lengths, expectedLengths));
    EXPECT_TRUE(sameBits(means, expectedMeans));
}

// A random chromosome-like scene: a band of random direction and width through noisy grey, with
// holes in the mask, seen through an image that is sometimes a window of a larger one (rows not
// contiguous) and sometimes larger than the mask; axes that wander over it, now and then off the
// images or doubling back onto a point; weights of random size and value, so that any change in
// the order of the sums changes their last bits.
struct RandomScene {
    std::mt19937 random;

    int between(int low, int high) { return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)); }
    double unit() { return random() / 4294967296.0; }

    cv::Mat noisyImage(cv::Size size, bool windowed)
    {
        constexpr int kBorder = 3;
        cv::Mat image(size.height + 2 * kBorder, size.width + 2 * kBorder, CV_8UC1);
        cv::randu(image, 0, 256);
        return windowed ? image(cv::Rect(kBorder, kBorder, size.width, size.height))
                        : image(cv::Rect({}, size)).clone();
    }

    cv::Mat bandMask(cv::Size size)
    {
        constexpr double kHoleShare = 0.02;
        const double angle = 6.283185307179586 * unit();
        const double halfWidth = 1.0 + 20.0 * unit();
        const cv::Point2d centre(size.width * unit(), size.height * unit());
        cv::Mat mask(size, CV_8UC1);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const double across = std::abs((x - centre.x) * std::sin(angle) - (y - centre.y) * std::cos(angle));
                mask.at<uchar>(y, x) = across <= halfWidth && unit() >= kHoleShare ? 255 : 0;
            }
        }
        return mask;
    }

    Points axis(cv::Size size)
    {
        constexpr double kFlawShare = 0.05; // of the axes: one point off the images or doubling back
        const int count = between(0, 60);
        const int flawAt = unit() < kFlawShare ? between(0, count) : -1;
        cv::Point2d position(size.width * unit(), size.height * unit());
        double direction = 6.283185307179586 * unit();
        Points points;
        for (int i = 0; i < count; ++i) {
            direction += unit() - 0.5;
            const double step = 1.0 + 2.5 * unit();
            const cv::Point2d next = position + step * cv::Point2d(std::cos(direction), std::sin(direction));
            if (next.x < 0.0 || next.x > size.width - 1.0 || next.y < 0.0 || next.y > size.height - 1.0)
                direction += 3.141592653589793; // a wall turns the axis back
            else
                position = next;
            cv::Point point(static_cast<int>(std::lround(position.x)), static_cast<int>(std::lround(position.y)));
            if (i == flawAt)
                point = i >= 2 && unit() < 0.5 ? points[static_cast<std::size_t>(i - 2)]
                                               : cv::Point(size.width + between(0, 3), point.y);
            points.push_back(point);
        }
        return points;
    }

    Values weights()
    {
        Values table(static_cast<std::size_t>(between(0, 80)));
        for (double& weight : table)
            weight = unit();
        return table;
    }
};

} // namespace

// The library's sampler keeps every result of the reference bit for bit: on the benchmarks'
// chromosomes with their weight tables, and on 3000 random axes.
TEST(Trellis, SeriesMatchTheReferenceBitForBit)
{
    for (const int axisLength : {50, 100, 200, 400, 800, 1600}) {
        const SyntheticChromosome chromosome = makeSyntheticChromosome(axisLength, 64);
        for (const int maxOffset : {10, 30, 60}) {
            SCOPED_TRACE("chromosome of " + std::to_string(axisLength) + " points, maxOffset " +
                         std::to_string(maxOffset));
            expectSameAsReference(chromosome.maskImage, chromosome.greyImage, chromosome.axisPoints,
                                  Centromere::gaussWeights(0.5 * maxOffset, 0.0, maxOffset));
        }
    }

    constexpr int kScenes = 300;
    constexpr int kAxesPerScene = 10;
    RandomScene scene{std::mt19937(20261223)};
    for (int s = 0; s < kScenes; ++s) {
        const cv::Size size(scene.between(1, 120), scene.between(1, 120));
        const cv::Mat mask = scene.bandMask(size);
        const bool greyLarger = scene.unit() < 0.1;
        const cv::Mat grey =
            scene.noisyImage(size + cv::Size(greyLarger ? 2 : 0, greyLarger ? 1 : 0), scene.unit() < 0.5);
        const Values weights = scene.weights();
        for (int a = 0; a < kAxesPerScene; ++a) {
            SCOPED_TRACE("random scene " + std::to_string(s) + ", axis " + std::to_string(a));
            expectSameAsReference(mask, grey, scene.axis(size), weights);
        }
    }
}
