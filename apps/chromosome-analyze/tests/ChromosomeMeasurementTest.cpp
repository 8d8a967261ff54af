#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "Drawing.hpp"
#include "ImageAnalysis.hpp"
#include "Report.hpp"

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
    cv::compare(image, 128, mask, cv::CMP_LT);
    Component dot{1, cv::boundingRect(mask), mask(cv::boundingRect(mask)).clone()};
    const ChromosomeResult result = analyseChromosome(image, dot, AnalysisSettings{});
    EXPECT_LT(result.status, 0);
    EXPECT_FALSE(result.located());
    EXPECT_FALSE(result.errors.empty());

    ImageResult report;
    report.chromosomes.push_back(result);
    const auto entry = imageToJson(report)["chromosomes"][0];
    EXPECT_EQ(entry["status"], result.status);
    EXPECT_EQ(entry["curve"]["result"], -300);
    EXPECT_TRUE(entry["centromere"].is_null());
    EXPECT_TRUE(entry["first"].is_null());
    EXPECT_TRUE(entry["centromeric_index"].is_null());
    EXPECT_EQ(entry["messages"]["errors"].size(), result.errors.size());

    // Drawn in the failure colour (magenta), not as a result.
    const cv::Mat overlay = drawOverlay(image, report);
    cv::Mat magenta;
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
        ASSERT_FALSE(entries.empty());
        for (const auto& entry : entries) {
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
    EXPECT_DOUBLE_EQ(arcLengthAt(axis, cv::Point(3, 9), 2.0), 2.0 + 5.0 + 6.0);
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
        ASSERT_EQ(sections.widths.size() + 2, chromosome.axis.size());
        ASSERT_GE(sections.firstEntry, 0);
        EXPECT_DOUBLE_EQ(sections.combined[static_cast<std::size_t>(sections.firstEntry)],
                         *std::min_element(sections.combined.begin(), sections.combined.end()));
        EXPECT_GE(sections.secondEntry, 0);
    }
}
