/*
 * Checks where the overlay puts its labels, leaders and centromere rings, and in which colours the
 * rings are drawn. Hand-built results and one really analysed picture go through layOutOverlay(),
 * and expectLegible() applies the same geometric rules to each layout. The drawing test lays out
 * and draws the same image, then samples the canvas at the ring positions of the layout. The last
 * two tests call placeLabels() directly with exact coordinates.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "report/Drawing.hpp"
#include "report/LabelPlacement.hpp"
#include "report/OverlayLayout.hpp"
#include "run/ImageAnalysis.hpp"

using namespace chromosome_analyze;

namespace {

std::vector<cv::Point> outlineOf(cv::Rect box)
{
    // br() lies one pixel past the box, so 1 is taken off to keep the corners on its last column
    // and row: a box at (2, 1) of 17 x 63 ends at (18, 63).
    return {box.tl(), {box.br().x - 1, box.y}, box.br() - cv::Point(1, 1), {box.x, box.br().y - 1}};
}

ChromosomeResult chromosomeIn(cv::Rect box, int id)
{
    // Places the first candidate and the decided centromere on the same point, the middle of the
    // box, with the second candidate a third of the height below. A box at (12, 20) of 12 x 30
    // gives (18, 35) and (18, 45). Tests that need another decision overwrite these fields.
    ChromosomeResult chromosome;
    chromosome.id = id;
    chromosome.bbox = box;
    chromosome.outline = outlineOf(box);
    chromosome.halfWidth = box.width / 2.0;
    const cv::Point middle = (box.tl() + box.br()) / 2;
    chromosome.first = {middle, 100.0};
    chromosome.centromere = middle;
    chromosome.second = {middle + cv::Point(0, box.height / 3), 50.0};
    chromosome.centromericIndex = 0.45;
    return chromosome;
}

// A dense spread: 6 x 5 chromosomes, 12 x 30 px each, 34 px apart across and 60 px down, far
// closer than a label ("27 · 0.45") is wide; a few failed, a few are not chromosomes.
ImageResult denseSpread()
{
    ImageResult image;
    image.width = 240;
    image.height = 360;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column) {
            // Ids run from 1 to 30 along the rows.
            const int id = static_cast<int>(image.chromosomes.size()) + 1;
            ChromosomeResult chromosome = chromosomeIn({12 + 34 * column, 20 + 60 * row, 12, 30}, id);
            // Six ids are divisible by 5 and four by 7; none is both, as 35 lies beyond the last
            // id.
            if (id % 5 == 0)
                chromosome.status = -6;
            if (id % 7 == 0)
                chromosome.kind = ComponentKind::Cluster;
            image.chromosomes.push_back(chromosome);
        }
    return image;
}

// One chromosome filling a small crop, as the single-chromosome sets hold them.
ImageResult crop()
{
    ImageResult image;
    image.width = 21;
    image.height = 65;
    // The box leaves 2 px free on each side and 1 px above and below, too little for a label at
    // this size.
    image.chromosomes.push_back(chromosomeIn({2, 1, 17, 63}, 1));
    return image;
}

void expectLegible(const ImageResult& image)
{
    // Holds for any image whose labels come in the order of its chromosomes, which the index i
    // relies on. Failed chromosomes and clusters need a label as well, since the counts must
    // match.
    const OverlayLayout layout = layOutOverlay(image);
    const cv::Rect canvas(cv::Point(0, 0), layout.frame.canvas);
    // A fatal assertion returns from this helper only, so the calling test goes on; it does keep
    // the loop from indexing past the end.
    ASSERT_EQ(layout.labels.size(), image.chromosomes.size());
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const OverlayLabel& label = layout.labels[i];
        SCOPED_TRACE(label.id);
        // The intersection equals the box only if the label lies wholly on the canvas.
        EXPECT_EQ(label.box & canvas, label.box) << "clipped";
        for (std::size_t j = i + 1; j < layout.labels.size(); ++j)
            EXPECT_TRUE((label.box & layout.labels[j].box).empty()) << label.box << " covers " << layout.labels[j].box;
        for (const CentromereRing& ring : layout.rings)
            EXPECT_TRUE((label.box & ringBox(ring)).empty()) << label.box << " covers a ring at " << ring.centre;
        // The leader runs from the label's own box to its own chromosome's outline.
        const std::vector<cv::Point> outline = layout.frame.toCanvas(image.chromosomes[i].outline);
        // With the distance switched off, pointPolygonTest() gives 0 for a point exactly on the
        // edge, and 1 or -1 for one inside or outside. The outline is therefore scaled to the
        // canvas first.
        EXPECT_EQ(cv::pointPolygonTest(outline, label.leaderTo, false), 0.0) << label.leaderTo;
        EXPECT_TRUE(label.box.contains(label.leaderFrom)) << label.leaderFrom;
    }
}

// A brightfield spread drawn as pixels: 7 x 4 bars with a waist, closer together across than a
// label is wide, analysed as the program analyses an image.
ImageResult analysedDenseSpread()
{
    constexpr int kColumns = 7;
    constexpr int kRows = 4;
    // 220 rows by 174 columns; the last bar ends at column 152 and row 193, clear of the border.
    cv::Mat grey(4 * 50 + 20, kColumns * 22 + 20, CV_8UC1, cv::Scalar(215));
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const cv::Rect bar(12 + 22 * column, 12 + 50 * row, 9, 32);
            grey(bar).setTo(70);
            // Two notches of 2 px narrow the bar from 9 to 5 px over three rows, which makes the
            // waist.
            grey(cv::Rect(bar.x, bar.y + 12, 2, 3)).setTo(215);
            grey(cv::Rect(bar.br().x - 2, bar.y + 12, 2, 3)).setTo(215);
        }
    // Softens the hard steps between bar and background.
    cv::GaussianBlur(grey, grey, {3, 3}, 0.8);
    ImageResult image;
    // Assigns only the base part of the result; the members that ImageResult adds itself keep
    // their initial values.
    static_cast<AnalysisResult&>(image) = analysePixels(grey, cv::Mat(), AnalysisSettings{});
    return image;
}

} // namespace

TEST(OverlayLayout, LabelsOfADenseSpreadAreLegible)
{
    expectLegible(denseSpread());
    const ImageResult analysed = analysedDenseSpread();
    ASSERT_TRUE(analysed.error.empty()) << analysed.error;
    // 7 x 4 bars, each found once: none merged with a neighbour or split at its waist.
    EXPECT_EQ(analysed.chromosomes.size(), 28U);
    expectLegible(analysed);
}

TEST(OverlayLayout, ACropIsEnlargedSoItsLabelFitsBesideIt)
{
    const ImageResult image = crop();
    const OverlayLayout layout = layOutOverlay(image);
    // Without enlargement the label could not lie beside a chromosome that fills 17 of 21 columns.
    EXPECT_GT(layout.frame.scale, 1);
    expectLegible(image);
    const cv::Rect chromosome = layout.frame.toCanvas(image.chromosomes[0].bbox);
    EXPECT_TRUE((layout.labels[0].box & chromosome).empty()) << "the label hides the chromosome";
    EXPECT_EQ(layout.labels[0].value, "0.45");
}

TEST(OverlayLayout, TheRingLeavesTheConstrictionOpen)
{
    // All chromosomes here are 12 px wide, so the half-width of the front one, 6, also holds for
    // the one the last ring belongs to.
    const ImageResult image = denseSpread();
    const OverlayLayout layout = layOutOverlay(image);
    ASSERT_FALSE(layout.rings.empty());
    // Wider than the chromosome's half-width, so the ring runs outside the outline, not across it.
    EXPECT_GT(layout.rings.back().radius, image.chromosomes.front().halfWidth);
}

namespace {

// The colour the overlay shows at the top of `ring`, on a black image.
cv::Vec3b ringTop(const cv::Mat& canvas, const CentromereRing& ring)
{
    // The point straight above the centre at the distance of the radius lies on the ring's line.
    // The canvas must have three 8-bit channels.
    return canvas.at<cv::Vec3b>(ring.centre - cv::Point(0, ring.radius));
}

// Channels are in the order blue, green, red. Green separates the two colours, and values from 60
// to 100 count as neither.
bool isRed(cv::Vec3b bgr) { return bgr[2] > 150 && bgr[1] < 60; }
bool isOrange(cv::Vec3b bgr) { return bgr[2] > 150 && bgr[1] > 100; }

} // namespace

TEST(OverlayDrawing, TheDecidedCentromereIsRingedRedAndOtherCandidatesOrange)
{
    // All three points lie on the middle column of the box used below, 40 px apart.
    const cv::Point top(26, 30), middle(26, 70), bottom(26, 110);
    struct Case {
        const char* name;
        cv::Point decided;
        std::vector<cv::Point> orange; ///< candidates ringed besides the decision
    };
    const std::vector<Case> cases = {
        {"at the first candidate", top, {middle}},
        {"at the second candidate", middle, {top}},
        {"elsewhere: a deeper dip or a tip", bottom, {top, middle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageResult image;
        image.width = 60;
        image.height = 150;
        ChromosomeResult chromosome = chromosomeIn({20, 10, 12, 120}, 1);
        // Replaces the default candidates, so that only the decided point changes from case to
        // case.
        chromosome.first = {top, 90.0};
        chromosome.second = {middle, 40.0};
        chromosome.centromere = c.decided;
        image.chromosomes.push_back(chromosome);
        const OverlayLayout layout = layOutOverlay(image);
        // Drawn on black, so any colour found at a ring comes from the overlay and not from the
        // picture.
        const cv::Mat canvas = drawOverlay(cv::Mat::zeros(image.height, image.width, CV_8U), image);
        // A candidate that is also the decision gets one ring, not two: two rings in the first two
        // cases, three in the last.
        ASSERT_EQ(layout.rings.size(), c.orange.size() + 1);
        // The decided ring comes last, after the remaining candidates in their own order; the loop
        // below indexes by that.
        EXPECT_TRUE(layout.rings.back().decided);
        EXPECT_EQ(layout.rings.back().centre, layout.frame.toCanvas(c.decided));
        EXPECT_TRUE(isRed(ringTop(canvas, layout.rings.back()))) << ringTop(canvas, layout.rings.back());
        for (std::size_t i = 0; i < c.orange.size(); ++i) {
            EXPECT_FALSE(layout.rings[i].decided);
            EXPECT_EQ(layout.rings[i].centre, layout.frame.toCanvas(c.orange[i]));
            EXPECT_TRUE(isOrange(ringTop(canvas, layout.rings[i]))) << ringTop(canvas, layout.rings[i]);
        }
    }
}

TEST(LabelPlacement, LabelSitsByItsObjectWhenThereIsRoom)
{
    const cv::Rect object(50, 50, 20, 40);
    const std::vector<cv::Rect> placed = placeLabels({{{30, 12}, object}}, {200, 200}, {});
    ASSERT_EQ(placed.size(), 1U);
    // The gap is 2 px: 50 - 12 - 2 = 36.
    EXPECT_EQ(placed[0], cv::Rect(50, 36, 30, 12)); // just above, left-aligned
}

TEST(LabelPlacement, ATakenPlaceIsPassedOver)
{
    const cv::Rect object(50, 50, 20, 40);
    // Covers rows 30 to 49 and so the place at row 36 that the label takes when nothing is in the
    // way.
    const cv::Rect above(40, 30, 60, 20);
    const std::vector<cv::Rect> placed = placeLabels({{{30, 12}, object}}, {200, 200}, {above});
    ASSERT_EQ(placed.size(), 1U);
    // Again 2 px off the object, whose lower edge is at 50 + 40: 90 + 2 = 92.
    EXPECT_EQ(placed[0], cv::Rect(50, 92, 30, 12)); // just below instead
}
