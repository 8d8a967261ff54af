/*
 * Writes synthetic frames to the scratch folder, runs analyseImage on them and checks how
 * components that are not chromosomes are reported. The analysis takes a path, so each picture
 * goes through a PNG file first, and PNG is lossless, so the analysed samples are the drawn ones.
 * The checks then read the result itself, its JSON and its summary, which have to agree about what
 * counts as a chromosome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "ScratchFolder.hpp"
#include "SyntheticSpread.hpp"
#include "report/Report.hpp"
#include "run/ImageAnalysis.hpp"

using namespace chromosome_analyze;
using namespace synthetic_spread;

namespace {

// A repeated name overwrites the earlier file, so a frame has to be analysed before the next one
// is written under the same name.
std::filesystem::path writeScratch(const std::string& name, const cv::Mat& image)
{
    std::filesystem::create_directories(scratchRoot());
    const auto path = scratchRoot() / name;
    cv::imwrite(path.string(), image);
    return path;
}

} // namespace

TEST(ImageAnalysis, FramesWithoutChromosomesAreAnImageError)
{
    cv::Mat noise(600, 600, CV_8UC1);
    // The upper bound of randu is exclusive for integers, so the samples cover 0 to 255.
    cv::randu(noise, 0, 256);
    const struct {
        const char* name;
        cv::Mat image;
        bool brightOnDark;
    } frames[] = {{"black", cv::Mat::zeros(80, 80, CV_8UC1), true},
                  {"black, dark on light", cv::Mat::zeros(80, 80, CV_8UC1), false},
                  {"white, dark on light", cv::Mat(80, 80, CV_8UC1, cv::Scalar(255)), false},
                  {"noise", noise, true},
                  {"noise, dark on light", noise, false}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        AnalysisSettings settings;
        settings.polarity = frame.brightOnDark ? Polarity::Bright : Polarity::Dark;
        const AnalysedImage analysed = analyseImage({writeScratch("frame.png", frame.image), {}, "frame"}, settings);
        EXPECT_EQ(analysed.result.error, "no chromosome found");
        EXPECT_TRUE(analysed.result.chromosomes.empty());
    }
}

TEST(ImageAnalysis, RoundDotsAloneAreDebrisAndNoChromosome)
{
    // Five dots of 12 px: nothing in the frame is a rod, so nothing is a chromosome; the report
    // still says what they are.
    cv::Mat frame(200, 200, CV_8UC1, cv::Scalar(255));
    for (const cv::Point centre :
         {cv::Point(40, 40), cv::Point(150, 50), cv::Point(100, 100), cv::Point(50, 160), cv::Point(160, 150)})
        cv::circle(frame, centre, 6, cv::Scalar(0), cv::FILLED);
    const AnalysedImage analysed = analyseImage({writeScratch("dots.png", frame), {}, "dots"}, AnalysisSettings{});
    EXPECT_EQ(analysed.result.error, "no chromosome found");
    // Unlike the blank frames above, this error comes with a filled list. The size is asserted
    // first because the loop below would pass on an empty list.
    ASSERT_EQ(analysed.result.chromosomes.size(), 5U);
    for (const ChromosomeResult& dot : analysed.result.chromosomes)
        EXPECT_EQ(dot.kind, ComponentKind::Debris);
    EXPECT_EQ(summaryOf(analysed.result).chromosomes, 0);
}

TEST(ImageAnalysis, ComponentsThatAreNotChromosomesAreReportedUntraced)
{
    // A spread with a nucleus far larger than any chromosome and a frame-wide band along the
    // bottom: both are reported by kind with null results and no axis, the chromosomes as usual.
    Spread spread({900, 700});
    spread.addSingles(kSingles);
    spread.addDisc({600, 300}, 200);
    // Copies of a cv::Mat share their pixels; the clone keeps the band out of the picture the
    // spread holds.
    cv::Mat ink = spread.ink().clone();
    // The end of rowRange is exclusive: rows 660 to 699, 40 in all, are filled.
    ink.rowRange(660, 700).setTo(kPeak);
    AnalysisSettings settings;
    settings.polarity = Polarity::Bright;
    const AnalysedImage analysed = analyseImage({writeScratch("untraced.png", ink), {}, "untraced"}, settings);
    ASSERT_TRUE(analysed.result.error.empty());
    const auto entries = imageToJson(analysed.result)["chromosomes"];
    int chromosomes = 0;
    std::vector<std::string> others;
    for (const auto& entry : entries) {
        if (entry["kind"] == "chromosome") {
            ++chromosomes;
            EXPECT_EQ(entry["status"], 0);
            continue;
        }
        others.push_back(entry["kind"]);
        EXPECT_TRUE(entry["status"].is_null());
        EXPECT_TRUE(entry["centromeric_index"].is_null());
        EXPECT_TRUE(entry["settings"].is_null());
        EXPECT_TRUE(entry["axis"].empty());
    }
    EXPECT_EQ(chromosomes, kSingles);
    // The order in which the two are reported is not part of the expectation, so they are sorted
    // before comparing.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"background", "nucleus"}));
    const Summary summary = summaryOf(analysed.result);
    EXPECT_EQ(summary.chromosomes, kSingles);
    // The nucleus and the band make 2; being untraced does not make them failed chromosomes.
    EXPECT_EQ(summary.notChromosomes, 2);
    EXPECT_EQ(summary.failedChromosomes, 0);
}
