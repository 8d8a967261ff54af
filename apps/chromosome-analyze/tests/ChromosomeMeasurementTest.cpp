/*
 * Checks how single chromosomes are measured, mostly on small drawn pictures whose true length,
 * width and centromere are known, and otherwise on the sample image. Drawn pictures go through a
 * helper that thresholds them, crops the mask to its box and hands it to analyseChromosome as one
 * component, while the sample takes the whole route through analyseImage. The results are compared
 * with the geometry used for drawing, or turned into JSON and an overlay to see that successes and
 * failures are reported alike. The grey levels used for drawing also set the threshold, so the two
 * have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "measurement/ChromosomeAnalysis.hpp"
#include "measurement/TerminalCentromere.hpp"
#include "report/Drawing.hpp"
#include "report/Report.hpp"
#include "run/ImageAnalysis.hpp"

using namespace chromosome_analyze;

namespace {

// A dot too small to have an axis of four points, on a light background.
cv::Mat imageWithDot()
{
    cv::Mat image(40, 40, CV_8UC1, cv::Scalar(220));
    cv::circle(image, cv::Point(20, 20), 1, cv::Scalar(60), cv::FILLED);
    return image;
}

} // namespace

TEST(ChromosomeMeasurement, TooShortAxisKeepsItsEntryWithStatusAndMessages)
{
    const cv::Mat image = imageWithDot();
    cv::Mat mask;
    // The dot's 60 is below 128 and becomes 255 in the mask, while the background's 220 becomes 0.
    cv::compare(image, 128, mask, cv::CMP_LT);
    // The mask is cropped to the box, so its pixel (0, 0) is the box's corner in the image. The
    // clone gives it memory of its own instead of a view into the full mask.
    Component dot{1, cv::boundingRect(mask), mask(cv::boundingRect(mask)).clone()};
    const ChromosomeResult result = analyseChromosome(image, ComponentFrame(dot), AnalysisSettings{});
    EXPECT_LT(result.status, 0);
    EXPECT_FALSE(result.located());
    EXPECT_FALSE(result.errors.empty());

    ImageResult report;
    report.chromosomes.push_back(result);
    const auto entry = imageToJson(report)["chromosomes"][0];
    EXPECT_EQ(entry["status"], result.status);
    EXPECT_EQ(entry["curve"]["result"], -300);
    // What could not be measured has to be null: a 0 could be read as a centromere at the very
    // tip.
    EXPECT_TRUE(entry["centromere"].is_null());
    EXPECT_TRUE(entry["first"].is_null());
    EXPECT_TRUE(entry["centromeric_index"].is_null());
    EXPECT_EQ(entry["messages"]["errors"].size(), result.errors.size());

    // Drawn in the failure colour (magenta), not as a result.
    const cv::Mat overlay = drawOverlay(image, report);
    cv::Mat magenta;
    // Channels are in blue, green, red order. The background (220, 220, 220) fails on green and
    // the dot (60, 60, 60) on blue and red, so only the drawn mark can be counted.
    cv::inRange(overlay, cv::Scalar(150, 0, 150), cv::Scalar(255, 60, 255), magenta);
    EXPECT_GT(cv::countNonZero(magenta), 0);
}

TEST(ChromosomeMeasurement, ReportKeepsEachStagesOwnResult)
{
    struct Case {
        const char* name;
        int windowPercent;
        int centromereStatus;
    };
    // A window of 200 % leaves no second candidate: the search fails after a good curve.
    const Case cases[] = {{"both stages succeed", 20, 0}, {"the search fails", 200, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisSettings settings;
        settings.windowPercent = c.windowPercent;
        const AnalysedImage analysed = analyseImage({SAMPLE_IMAGE, {}, "sample"}, settings);
        const auto entries = imageToJson(analysed.result)["chromosomes"];
        ASSERT_EQ(entries.size(), analysed.result.chromosomes.size());
        // Without entries the loop below would pass without checking anything.
        ASSERT_FALSE(entries.empty());
        for (const auto& entry : entries) {
            // 0 and 300 both stand for a curve that succeeded. In the second case the curve must
            // still pass here while the entry expects -5, so the failure is seen to come from the
            // search and to become the overall status.
            const int curve = entry["curve"]["result"];
            EXPECT_TRUE(curve == 0 || curve == 300) << curve;
            EXPECT_EQ(entry["centromere"]["status"], c.centromereStatus);
            EXPECT_EQ(entry["status"], c.centromereStatus);
        }
    }
}

TEST(ChromosomeMeasurement, ArcLengthRunsToTheNearestAxisPoint)
{
    const std::vector<cv::Point> axis{{0, 0}, {3, 4}, {3, 10}, {6, 14}};
    // The segments are 5, 6 and 5 long. The point (3, 9) is nearest to (3, 10), so the result is
    // the start offset 2 plus 5 plus 6, which is 13. It snaps to an axis point: measuring to (3,
    // 9) itself would give 12.
    EXPECT_DOUBLE_EQ(arcLengthAt(axis, cv::Point(3, 9), 2.0), 2.0 + 5.0 + 6.0);
    // A point before the start snaps to the first axis point and gives the bare offset, not a
    // negative length.
    EXPECT_DOUBLE_EQ(arcLengthAt(axis, cv::Point(-5, -5), 0.0), 0.0);
}

TEST(CrossSections, FirstCandidateMarksTheLowestCombinedEntry)
{
    AnalysisSettings settings;
    settings.profiles = true;
    const AnalysedImage analysed = analyseImage({SAMPLE_IMAGE, {}, "sample"}, settings);
    ASSERT_FALSE(analysed.result.chromosomes.empty());
    for (const ChromosomeResult& chromosome : analysed.result.chromosomes) {
        SCOPED_TRACE("chromosome " + std::to_string(chromosome.id));
        const CrossSections& sections = chromosome.sections;
        ASSERT_TRUE(chromosome.located());
        // The two end points of the axis have no cross-section, so entry i belongs to axis point i
        // + 1. The centromere check below relies on this shift.
        ASSERT_EQ(sections.widths.size() + 2, chromosome.axis.size());
        // Checked before the cast below, which would turn -1 into a huge index. The values are
        // compared rather than the positions, so a tie for the minimum is accepted.
        ASSERT_GE(sections.firstEntry, 0);
        EXPECT_DOUBLE_EQ(sections.combined[static_cast<std::size_t>(sections.firstEntry)],
                         *std::min_element(sections.combined.begin(), sections.combined.end()));
        EXPECT_GE(sections.secondEntry, 0);
        // The plots mark the decision at its entry; a centromere at a tip has none.
        if (chromosome.terminal)
            EXPECT_EQ(sections.centromereEntry, -1);
        else
            EXPECT_EQ(chromosome.axis.at(static_cast<std::size_t>(sections.centromereEntry + 1)), chromosome.centromere);
    }
}

namespace {

constexpr uchar kLight = 230;
constexpr uchar kDark = 70;

// A vertical chromosome `length` long and `width` wide with rounded ends, dark on light, and
// notches a quarter of the width deep on both sides at `centromereRow`.
cv::Mat uprightChromosome(int width, int length, int centromereRow, bool pointed = false)
{
    // The margin equals the width, which lets callers turn an image row into a distance from the
    // upper tip by subtracting the width. For 14 by 84 the image is 42 by 112, the upper tip is at
    // row 14 and the lower one at row 98.
    const int margin = width;
    cv::Mat image(length + 2 * margin, 3 * width, CV_8UC1, cv::Scalar(kLight));
    const int radius = width / 2;
    const cv::Point top(3 * width / 2, margin + radius);
    const cv::Point bottom(top.x, margin + length - radius);
    // Both corners are included, so the body is one pixel wider than `width`: for 14 it covers
    // columns 14 to 28, 15 pixels.
    cv::rectangle(image, cv::Point(top.x - radius, top.y), cv::Point(top.x + radius, bottom.y), cv::Scalar(kDark),
                  cv::FILLED);
    if (pointed) {
        // The triangles are as high as the circles' radius, so both end shapes reach the same tip
        // rows and the expected length holds for either.
        const std::vector<cv::Point> upper{{top.x - radius, top.y}, {top.x + radius, top.y}, {top.x, top.y - radius}};
        const std::vector<cv::Point> lower{
            {bottom.x - radius, bottom.y}, {bottom.x + radius, bottom.y}, {bottom.x, bottom.y + radius}};
        cv::fillConvexPoly(image, upper, cv::Scalar(kDark));
        cv::fillConvexPoly(image, lower, cv::Scalar(kDark));
    } else {
        cv::circle(image, top, radius, cv::Scalar(kDark), cv::FILLED);
        cv::circle(image, bottom, radius, cv::Scalar(kDark), cv::FILLED);
    }
    // At least one pixel, so that widths below 4 still get a notch.
    const int notch = std::max(1, width / 4);
    const int row = margin + centromereRow;
    // Drawn last, because the light ellipses erase parts of the dark body. Their centres lie one
    // pixel outside the edge: for width 14 the left one is at column 13 with a half-axis of 3,
    // cuts columns 14 to 16, and leaves a waist of about 9 pixels.
    cv::ellipse(image, cv::Point(top.x - radius - 1, row), cv::Size(notch, notch + 1), 0, 0, 360, cv::Scalar(kLight),
                cv::FILLED);
    cv::ellipse(image, cv::Point(top.x + radius + 1, row), cv::Size(notch, notch + 1), 0, 0, 360, cv::Scalar(kLight),
                cv::FILLED);
    return image;
}

// Measures the single dark shape in a drawn picture without the segmentation of a whole image. The
// threshold is midway between the two levels, (230 + 70) / 2 = 150, and all dark pixels become one
// component, even if they do not touch.
ChromosomeResult analyseOnly(const cv::Mat& image, const AnalysisSettings& settings = {})
{
    cv::Mat mask;
    cv::compare(image, (kLight + kDark) / 2, mask, cv::CMP_LT);
    const cv::Rect box = cv::boundingRect(mask);
    return analyseChromosome(image, ComponentFrame(Component{1, box, mask(box).clone()}), settings);
}

} // namespace

TEST(ChromosomeMeasurement, CentromereBeatsTheRoundedEnds)
{
    // Metacentric to acrocentric: the short arm down to a sixth of the length.
    const struct {
        int width;
        int length;
        int centromereRow;
        bool pointed;
    } cases[] = {{14, 84, 40, false}, {14, 84, 25, false}, {14, 84, 14, false}, {40, 240, 40, false},
                 {8, 60, 10, false},  {14, 84, 40, true},  {14, 84, 14, true},  {20, 120, 50, true}};
    // The rows are counted from the nearer tip, so the row divided by the length is directly the
    // expected centromeric index, for example 25 / 84 = 0.298.
    for (const auto& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", centromere at " + std::to_string(c.centromereRow) +
                     " of " + std::to_string(c.length) + (c.pointed ? ", pointed" : ""));
        const ChromosomeResult result = analyseOnly(uprightChromosome(c.width, c.length, c.centromereRow, c.pointed));
        ASSERT_TRUE(result.located());
        // Subtracting the width removes the margin above the upper tip.
        EXPECT_NEAR(result.first.point.y - c.width, c.centromereRow, 2);
        EXPECT_NEAR(result.centromericIndex, static_cast<double>(c.centromereRow) / c.length, 0.03);
        EXPECT_NEAR(result.axisLength, c.length, 3);
    }
}

TEST(ChromosomeMeasurement, BentChromosomeIsMeasuredAlongItsCurve)
{
    // Half a circle of radius 60, 14 wide with round ends, notched at 0.3 of the arc.
    constexpr int kRadius = 60;
    constexpr int kWidth = 14;
    constexpr double kNotchAt = 0.3;
    const cv::Point centre(100, 40);
    cv::Mat image(130, 200, CV_8UC1, cv::Scalar(kLight));
    // Angles run clockwise on screen because rows grow downwards, so 0 to 180 degrees is the lower
    // half, open towards the top.
    cv::ellipse(image, centre, cv::Size(kRadius, kRadius), 0, 0, 180, cv::Scalar(kDark), kWidth);
    const double angle = CV_PI * kNotchAt;
    for (const int side : {-1, 1}) {
        // The notch centres lie 8 pixels either side of the middle line, one beyond the stroke's
        // half-width of 7. With a radius of 4 each cuts about 3 pixels into the stroke.
        const double r = kRadius + side * (kWidth / 2 + 1);
        const cv::Point at(cvRound(centre.x + r * std::cos(angle)), cvRound(centre.y + r * std::sin(angle)));
        cv::circle(image, at, kWidth / 4 + 1, cv::Scalar(kLight), cv::FILLED);
    }
    const ChromosomeResult result = analyseOnly(image);
    ASSERT_TRUE(result.located());
    // The arc is about 188.5 and the whole length 202.5, whereas the stroke's ends are only 120
    // apart in a straight line, so a measurement along the chord would miss by far.
    const double arc = CV_PI * kRadius;
    const double length = arc + kWidth; // the round ends add half a width each
    EXPECT_NEAR(result.axisLength, length, 4.0);
    // The notch position is a share of the arc alone, so the round end is added to the arm: 56.5 +
    // 7 = 63.5, and 63.5 / 202.5 gives an index of about 0.314.
    const double shortArm = kNotchAt * arc + kWidth / 2.0;
    EXPECT_NEAR(result.centromericIndex, shortArm / length, 0.03);
    EXPECT_GT(result.confidence, 0.0);
}

TEST(ChromosomeMeasurement, SettingsFollowTheChromosomesWidth)
{
    // The two shapes differ by a factor of ten in every dimension passed in, so any difference in
    // the settings comes from scale and not from proportions.
    const ChromosomeResult thin = analyseOnly(uprightChromosome(8, 60, 25));
    const ChromosomeResult thick = analyseOnly(uprightChromosome(80, 600, 250));
    ASSERT_TRUE(thin.located());
    ASSERT_TRUE(thick.located());
    // 9 and 81 pixels across (the circles' diameters).
    EXPECT_NEAR(thick.settings.gaussSigma / thin.settings.gaussSigma, 9.0, 0.2);
    // The cast keeps this from being an integer division, which would drop the fraction.
    EXPECT_NEAR(static_cast<double>(thick.settings.maxOffset) / thin.settings.maxOffset, 9.0, 0.3);
    // Both reach past the outline.
    EXPECT_GT(thin.settings.maxOffset, 5);
    EXPECT_GT(thick.settings.maxOffset, 41);

    // Values given by the caller must survive unchanged. The same thick shape is used as above,
    // where the offset chosen from the width was more than 41.
    AnalysisSettings given;
    given.gaussSigma = 3.0;
    given.maxOffset = 9;
    const ChromosomeResult fixed = analyseOnly(uprightChromosome(80, 600, 250), given);
    EXPECT_EQ(fixed.settings.gaussSigma, 3.0);
    EXPECT_EQ(fixed.settings.maxOffset, 9);

    ImageResult report;
    report.chromosomes.push_back(thin);
    const auto entry = imageToJson(report)["chromosomes"][0]["settings"];
    // The report must show the values the measurement really used, not the ones passed in.
    EXPECT_EQ(entry["sigma"], thin.settings.gaussSigma);
    EXPECT_EQ(entry["max_offset"], thin.settings.maxOffset);
}

namespace {

// Dark-on-light strokes `thickness` wide from `from` to each of `to`, on a frame with room around.
cv::Mat strokes(cv::Point from, const std::vector<cv::Point>& to, int thickness, cv::Size size)
{
    cv::Mat image(size, CV_8UC1, cv::Scalar(kLight));
    for (const cv::Point& end : to)
        cv::line(image, from, end, cv::Scalar(kDark), thickness);
    return image;
}

} // namespace

TEST(ChromosomeMeasurement, XHasItsCentromereWhereItsChromatidsCross)
{
    // Sister chromatids apart in an X: one chromosome, centromere at the crossing, not at a tip.
    const cv::Mat x = strokes({60, 120}, {{35, 20}, {85, 20}, {35, 220}, {85, 220}}, 9, {120, 240});
    // The tips lie 100 rows above and below the crossing, so both arms are equally long and the
    // index is 0.5.
    const ChromosomeResult result = analyseOnly(x);
    ASSERT_TRUE(result.located());
    EXPECT_NEAR(result.centromericIndex, 0.5, 0.05);
    EXPECT_FALSE(result.terminal.has_value());
    EXPECT_LE(cv::norm(result.centromere - cv::Point(60, 120)), 4.0) << result.centromere;
    // The axis runs between the sisters, outside the mask: the half-width is read where it
    // lies inside, at least a chromatid's (9 px strokes), not 0.
    EXPECT_GE(result.halfWidth, 4.0);
}

TEST(ChromosomeMeasurement, VOfSingleChromatidsHasItsCentromereAtItsPoint)
{
    // Two chromatids apart from where they join: with a stem where they still overlap, and
    // without one (an unbranched skeleton folded at the point).
    for (const int spread : {25, 40, 60}) {
        SCOPED_TRACE("tips " + std::to_string(2 * spread) + " px apart");
        // The point is at row 210 and the 9 pixel stroke reaches about 4 further, which is why the
        // short arm is expected to end near row 214.
        const ChromosomeResult result =
            analyseOnly(strokes({60, 210}, {{60 - spread, 20}, {60 + spread, 20}}, 9, {120, 240}));
        ASSERT_TRUE(result.located());
        ASSERT_TRUE(result.terminal.has_value());
        EXPECT_STREQ(result.terminal->evidence, kSistersEvidence);
        EXPECT_EQ(result.centromereCue, kSistersEvidence);
        // With the centromere at the tip there is no short arm, so the index is exactly 0 and
        // needs no tolerance.
        EXPECT_EQ(result.centromericIndex, 0.0);
        EXPECT_LE(cv::norm(result.shortArmEnd - cv::Point(60, 214)), 3.0) << result.shortArmEnd;
    }
}

TEST(TerminalCentromere, OnlyACandidateInATipsTaperIsTerminal)
{
    // A candidate counts as terminal when it is closer to an end than the half-width. 95 of 100 is
    // 5 from the far end and qualifies for 10, while a distance of exactly 10 does not. A
    // half-width or length of 0 gives none.
    const struct {
        double atFirst;
        double length;
        double halfWidth;
        bool terminal;
        bool atStart;
    } cases[] = {{5.0, 100.0, 10.0, true, true},   {95.0, 100.0, 10.0, true, false}, {10.0, 100.0, 10.0, false, true},
                 {50.0, 100.0, 10.0, false, true}, {5.0, 100.0, 0.0, false, true},   {0.0, 0.0, 10.0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.atFirst) + " of " + std::to_string(c.length));
        const auto terminal = terminalCentromere(c.atFirst, c.length, c.halfWidth);
        ASSERT_EQ(terminal.has_value(), c.terminal);
        // `atStart` in the table means something only for terminal rows, so the other rows are not
        // compared.
        if (terminal) {
            EXPECT_EQ(terminal->atStart, c.atStart);
        }
    }
}
