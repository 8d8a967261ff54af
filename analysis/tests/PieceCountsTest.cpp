#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "components/PieceCounts.hpp"

using namespace chromosome_analyze;

namespace {

// Pieces of at least `minArea` pixels above `threshold`, labelled the plain way.
int labelledCount(const cv::Mat& ink, const cv::Mat& region, int threshold, double minArea)
{
    cv::Mat above, labels, stats, centroids;
    cv::compare(ink, threshold, above, cv::CMP_GT);
    above &= region;
    const int count = cv::connectedComponentsWithStats(above, labels, stats, centroids, 8, CV_32S);
    int large = 0;
    for (int label = 1; label < count; ++label)
        large += stats.at<int>(label, cv::CC_STAT_AREA) >= minArea ? 1 : 0;
    return large;
}

} // namespace

// Two bright cores joined by a dimmer bridge, with a one-pixel speck touching the corner of the
// right one: the bridge holds everything together up to its level, the speck makes the right
// core large enough up to its own.
TEST(PieceCounts, CountsPiecesAtEveryThreshold)
{
    const cv::Mat ink = (cv::Mat_<uchar>(3, 7) << //
                             90,
                         90, 40, 90, 90, 0, 0,     //
                         90, 90, 40, 90, 90, 0, 0, //
                         0, 0, 0, 0, 0, 70, 0);
    const cv::Mat region = ink > 0;
    constexpr int kFrom = 10;
    struct Case {
        double minArea;
        int threshold;
        int pieces;
    };
    const Case cases[] = {
        {1.0, kFrom, 0}, // at `from` and below: not counted
        {1.0, 11, 1},    // the bridge joins all
        {1.0, 39, 1},    //
        {1.0, 40, 2},    // the bridge has gone dark: the cores part
        {1.0, 70, 2},    // the speck too
        {1.0, 89, 2},    //
        {1.0, 90, 0},    // nothing is brighter than the cores
        {5.0, 39, 1},    //
        {5.0, 40, 1},    // cores of four pixels fall short, but for the one with the speck ...
        {5.0, 69, 1},    //
        {5.0, 70, 0},    // ... until the speck goes dark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "minArea " << c.minArea << ", threshold " << c.threshold);
        EXPECT_EQ(largePieceCounts(ink, region, kFrom, c.minArea)[static_cast<std::size_t>(c.threshold)], c.pieces);
    }
}

// The one pass agrees with labelling at every threshold on a textured region with holes.
TEST(PieceCounts, AgreesWithLabellingAtEveryThreshold)
{
    cv::Mat ink(40, 50, CV_8UC1);
    for (int y = 0; y < ink.rows; ++y)
        for (int x = 0; x < ink.cols; ++x)
            ink.at<uchar>(y, x) = static_cast<uchar>((y * 37 + x * 53) % 256 ^ (x * y) % 97);
    cv::Mat region(ink.size(), CV_8UC1, cv::Scalar(255));
    cv::circle(region, {25, 20}, 6, cv::Scalar(0), cv::FILLED);
    // The same region within a box away from the frame's edges: counted in its own box.
    cv::Mat inner = cv::Mat::zeros(ink.size(), CV_8UC1);
    inner(cv::Rect(7, 4, 31, 29)).setTo(255);
    inner &= region;
    for (const cv::Mat& within : {region, inner})
        for (const double minArea : {1.0, 3.0, 12.5}) {
            const int from = 20;
            const std::array<int, kInkLevels> counts = largePieceCounts(ink, within, from, minArea);
            for (int threshold = from + 1; threshold < kInkLevels - 1; ++threshold) {
                SCOPED_TRACE(testing::Message() << "minArea " << minArea << ", threshold " << threshold);
                EXPECT_EQ(counts[static_cast<std::size_t>(threshold)], labelledCount(ink, within, threshold, minArea));
            }
        }
}
