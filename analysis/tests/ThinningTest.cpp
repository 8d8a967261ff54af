/*
 * Holds thinZhangSuen to OpenCV's ximgproc Zhang-Suen thinning pixel for pixel, on drawn shapes,
 * textures, seeded random shapes and the chromosomes of a sample picture. The generators build
 * 8-bit masks of 0 and 255, and expectSameSkeleton runs both thinnings on one such mask and counts
 * the pixels that differ. The last test does without the reference and checks properties of the
 * skeleton itself. Random masks come from fixed seeds, and each case is named by a trace, so a
 * failing one can be found and drawn again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include "components/Components.hpp"
#include "mask/MaskDerivation.hpp"
#include "skeleton/Thinning.hpp"

using namespace chromosome_analyze;

namespace {

constexpr uchar kIn = 255;
// Both sample tests hand this to findComponents, so that they look at the same chromosomes.
constexpr int kSampleMinArea = 50;

cv::Mat reference(const cv::Mat& mask)
{
    cv::Mat skeleton;
    cv::ximgproc::thinning(mask, skeleton, cv::ximgproc::THINNING_ZHANGSUEN);
    return skeleton;
}

// The size and type are asserted first because OpenCV throws when it compares matrices that do not
// match in them. A failed assertion leaves only this helper, so the calling test goes on with its
// next mask.
void expectSameSkeleton(const cv::Mat& mask)
{
    const cv::Mat ours = thinZhangSuen(mask);
    const cv::Mat theirs = reference(mask);
    ASSERT_EQ(ours.size(), mask.size());
    ASSERT_EQ(ours.type(), CV_8UC1);
    // The comparison gives 255 where the two skeletons differ, in either direction, so the count
    // is the number of wrong pixels.
    EXPECT_EQ(cv::countNonZero(ours != theirs), 0) << "skeletons differ on a " << mask.cols << "x" << mask.rows
                                                   << " mask of " << cv::countNonZero(mask) << " pixels";
}

cv::Mat filled(int rows, int cols) { return cv::Mat(rows, cols, CV_8UC1, cv::Scalar(kIn)); }

// Cells whose row and column numbers add up to an even number are inside. With cells of 2, the
// pixel at y 3, x 4 lies in cell row 1, column 2, sum 3, and is background. Inside cells touch
// each other only at their corners.
cv::Mat checkerboard(int rows, int cols, int cell)
{
    cv::Mat mask(rows, cols, CV_8UC1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            mask.at<uchar>(y, x) = ((y / cell + x / cell) % 2 == 0) ? kIn : 0;
    return mask;
}

// Each pixel is drawn on its own, row by row, and is inside with probability `share`.
cv::Mat noise(int rows, int cols, double share, unsigned seed)
{
    std::mt19937 random(seed);
    std::bernoulli_distribution inside(share);
    cv::Mat mask(rows, cols, CV_8UC1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            mask.at<uchar>(y, x) = inside(random) ? kIn : 0;
    return mask;
}

using Unit = std::function<double()>;

// `count` random shapes drawn by `draw` on one mask, some of them spilling over the edge.
cv::Mat scatter(int rows, int cols, int count, unsigned seed,
                const std::function<void(cv::Mat&, cv::Point, const Unit&)>& draw)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> distribution(0.0, 1.0);
    // Captures the generator by reference, so the centres and the shapes draw from one running
    // sequence. An added or removed call in a draw function changes every shape after it.
    const Unit unit = [&] { return distribution(random); };
    cv::Mat mask = cv::Mat::zeros(rows, cols, CV_8UC1);
    for (int i = 0; i < count; ++i) {
        // unit() stays below 1, so the centre itself lies within the mask; only the shape around
        // it can cross the edge, where OpenCV clips it.
        const cv::Point centre(static_cast<int>(unit() * cols), static_cast<int>(unit() * rows));
        draw(mask, centre, unit);
    }
    return mask;
}

// Filled ellipses at any tilt. The half axes run from 1 to about a quarter of the mask's side: 20
// columns give 1 to 5.
cv::Mat blobs(int rows, int cols, int count, unsigned seed)
{
    return scatter(rows, cols, count, seed, [](cv::Mat& mask, cv::Point centre, const Unit& unit) {
        const cv::Size axes(1 + static_cast<int>(unit() * mask.cols / 4), 1 + static_cast<int>(unit() * mask.rows / 4));
        cv::ellipse(mask, centre, axes, unit() * 180.0, 0.0, 360.0, cv::Scalar(kIn), cv::FILLED);
    });
}

// Thick bent bands: arcs of random radius, sweep and width.
cv::Mat bands(int rows, int cols, int count, unsigned seed)
{
    return scatter(rows, cols, count, seed, [](cv::Mat& mask, cv::Point centre, const Unit& unit) {
        // The radius starts at 10 and grows with the mask's height: 20 rows give 10 to 29. The
        // thickness runs from 2 to 21 and the sweep from 20 to 140 degrees, so small masks also
        // get bands that fill much of them.
        const int radius = 10 + static_cast<int>(unit() * mask.rows);
        const double start = unit() * 360.0;
        const int thickness = 2 + static_cast<int>(unit() * 20);
        cv::ellipse(mask, centre, cv::Size(radius, radius), 0.0, start, start + 20.0 + unit() * 120.0, cv::Scalar(kIn),
                    thickness);
    });
}

// A diagonal, a horizontal and a vertical line of thickness 1, 2 and 3, which cross one another
// and run into the mask's edges.
cv::Mat lines(int rows, int cols)
{
    cv::Mat mask = cv::Mat::zeros(rows, cols, CV_8UC1);
    cv::line(mask, cv::Point(0, 0), cv::Point(cols - 1, rows - 1), cv::Scalar(kIn));
    cv::line(mask, cv::Point(0, rows / 2), cv::Point(cols - 1, rows / 2), cv::Scalar(kIn), 2);
    cv::line(mask, cv::Point(cols / 3, 0), cv::Point(cols / 3, rows - 1), cv::Scalar(kIn), 3);
    return mask;
}

// The point is x first, so {0, 2} is the third pixel down on the left edge.
cv::Mat onePixel(int rows, int cols, cv::Point at)
{
    cv::Mat mask = cv::Mat::zeros(rows, cols, CV_8UC1);
    mask.at<uchar>(at) = kIn;
    return mask;
}

// The shape touches all four edges and surrounds a hole. For 50 rows and 70 columns the hole has
// radius 12 around x 35, y 25.
cv::Mat frameWithHole(int rows, int cols)
{
    cv::Mat mask = filled(rows, cols);
    cv::circle(mask, cv::Point(cols / 2, rows / 2), std::min(rows, cols) / 4, cv::Scalar(0), cv::FILLED);
    return mask;
}

// Holds a function instead of a finished mask, so that the static list below draws nothing before
// the tests run.
struct ShapeCase {
    std::string name;
    std::function<cv::Mat()> make;
};

// Masks with one or two rows or columns have no pixel with all eight neighbours inside the
// picture, and the full 3x3 has just one, so they exercise the handling of the edge. The case
// named empty has a size but no inside pixels.
const std::vector<ShapeCase> kShapes{
    {"one pixel alone", [] { return filled(1, 1); }},
    {"one pixel inside",
     [] {
         return onePixel(5, 5, {2, 2});
     }},
    {"one pixel on the edge",
     [] {
         return onePixel(5, 5, {0, 2});
     }},
    {"single row", [] { return filled(1, 17); }},
    {"single column", [] { return filled(17, 1); }},
    {"two rows", [] { return filled(2, 9); }},
    {"3x3 full", [] { return filled(3, 3); }},
    {"empty", [] { return cv::Mat(cv::Mat::zeros(20, 30, CV_8UC1)); }},
    {"full frame", [] { return filled(40, 60); }},
    {"full frame, odd", [] { return filled(33, 47); }},
    {"full frame with a hole", [] { return frameWithHole(50, 70); }},
    {"lines", [] { return lines(31, 45); }},
    {"checkerboard of pixels", [] { return checkerboard(24, 30, 1); }},
    {"checkerboard of 2x2", [] { return checkerboard(24, 30, 2); }},
    {"checkerboard of 5x5", [] { return checkerboard(40, 40, 5); }},
    {"sparse noise", [] { return noise(60, 80, 0.3, 1U); }},
    {"dense noise", [] { return noise(60, 80, 0.7, 2U); }},
    {"half noise", [] { return noise(90, 70, 0.5, 3U); }},
};

} // namespace

TEST(Thinning, MatchesTheReferenceOnEdgeCasesAndTextures)
{
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        expectSameSkeleton(shape.make());
    }
}

TEST(Thinning, MatchesTheReferenceOnRandomBlobsAndBands)
{
    constexpr unsigned kSeeds = 40;
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The factors vary height and width independently of each other, from 20 to 109 rows and
        // 20 to 129 columns. Seed 17 gives 20 + 119 % 90 = 49 rows and 20 + 221 % 110 = 21
        // columns, with 6 blobs and 2 bands.
        const int rows = 20 + static_cast<int>(seed * 7 % 90);
        const int cols = 20 + static_cast<int>(seed * 13 % 110);
        expectSameSkeleton(blobs(rows, cols, 1 + static_cast<int>(seed % 6), seed));
        expectSameSkeleton(bands(rows, cols, 1 + static_cast<int>(seed % 4), seed));
    }
}

// The bent chromosomes of the sample, each on its own, as the program thins them, and once
// cut at the bounding box so that they touch the edge; then at twice the size.
TEST(Thinning, MatchesTheReferenceOnTheSampleChromosomes)
{
    const cv::Mat sample = cv::imread(SAMPLE_IMAGE, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(sample.empty());
    cv::Mat twice;
    // The empty size makes OpenCV take the size from the two scale factors.
    cv::resize(sample, twice, cv::Size(), 2.0, 2.0, cv::INTER_CUBIC);
    for (const cv::Mat& grey : {sample, twice}) {
        // The mask is derived anew from the enlarged grey picture, so its outlines are not just
        // the small ones with doubled pixels.
        const std::vector<Component> components = findComponents(deriveMask(grey, false), kSampleMinArea);
        // Without this the loop below would pass by checking nothing.
        ASSERT_FALSE(components.empty());
        for (const Component& component : components) {
            SCOPED_TRACE("chromosome " + std::to_string(component.id) + " of a " + std::to_string(grey.cols) +
                         " wide spread");
            expectSameSkeleton(component.mask);
            // The rectangle starts two pixels before the mask and ends two pixels after it on each
            // side, so a mask of 10 by 20 asks for 14 by 24.
            expectSameSkeleton(cropWithBorder(component.mask,
                                              cv::Rect(-2, -2, component.mask.cols + 4, component.mask.rows + 4),
                                              cv::BORDER_CONSTANT));
        }
    }
}

// On chromosome-like shapes without holes (bars, a bent band, a blob, the sample's chromosomes,
// each with background all round) the skeleton lies inside the mask, is one pixel wide (no 2x2
// block of skeleton pixels), is one 8-connected line per shape, and the mask is left as it was.
TEST(Thinning, SkeletonIsOneThinConnectedLineInsideItsMask)
{
    std::vector<std::pair<std::string, cv::Mat>> shapes;
    cv::Mat bar = cv::Mat::zeros(30, 80, CV_8UC1);
    // Both corners belong to the rectangle, so the bar is 70 by 12 pixels and stays clear of the
    // edge.
    cv::rectangle(bar, cv::Point(5, 8), cv::Point(74, 19), cv::Scalar(kIn), cv::FILLED);
    shapes.emplace_back("bar", bar);
    cv::Mat slanted = cv::Mat::zeros(80, 80, CV_8UC1);
    cv::line(slanted, cv::Point(10, 65), cv::Point(68, 12), cv::Scalar(kIn), 9);
    shapes.emplace_back("slanted bar", slanted);
    cv::Mat bent = cv::Mat::zeros(90, 90, CV_8UC1);
    cv::ellipse(bent, cv::Point(45, 45), cv::Size(30, 30), 0.0, 20.0, 250.0, cv::Scalar(kIn), 11);
    shapes.emplace_back("bent band", bent);
    cv::Mat blob = cv::Mat::zeros(40, 40, CV_8UC1);
    cv::ellipse(blob, cv::Point(20, 20), cv::Size(14, 8), 30.0, 0.0, 360.0, cv::Scalar(kIn), cv::FILLED);
    shapes.emplace_back("blob", blob);
    const cv::Mat sample = cv::imread(SAMPLE_IMAGE, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(sample.empty());
    for (const Component& component : findComponents(deriveMask(sample, false), kSampleMinArea)) {
        cv::Mat padded;
        // The ring of zeros gives a chromosome that reaches the edge of its mask the background
        // all round that this test is about.
        cv::copyMakeBorder(component.mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
        shapes.emplace_back("sample chromosome " + std::to_string(component.id), padded);
    }
    for (const auto& [name, mask] : shapes) {
        SCOPED_TRACE(name);
        // A plain cv::Mat copy would share its pixels with the mask, and a change made in place
        // would then show in both and go unnoticed.
        const cv::Mat before = mask.clone();
        const cv::Mat skeleton = thinZhangSuen(mask);
        EXPECT_EQ(cv::countNonZero(mask != before), 0) << "the mask was changed";
        // On a mask of 0 and 255 the inversion is 255 exactly on the background, so only skeleton
        // pixels outside the shape remain.
        EXPECT_EQ(cv::countNonZero(skeleton & ~mask), 0) << "skeleton outside the mask";
        int blocks = 0;
        // The 2x2 windows overlap, so a block is found wherever it starts. Three pixels of four
        // are allowed, as a bend in a thin line has them.
        for (int y = 0; y + 1 < skeleton.rows; ++y)
            for (int x = 0; x + 1 < skeleton.cols; ++x)
                blocks += cv::countNonZero(skeleton(cv::Rect(x, y, 2, 2))) == 4 ? 1 : 0;
        EXPECT_EQ(blocks, 0) << "skeleton two pixels wide";
        cv::Mat labels;
        // OpenCV counts the background as a label too, so one line gives 2, an empty skeleton 1
        // and a line broken in two 3.
        EXPECT_EQ(cv::connectedComponents(skeleton, labels, 8), 2) << "skeleton not one 8-connected line";
    }
}
