/*
 * Runs the whole analysis on image files and checks both the results in memory and the files
 * written for them. Inputs are expanded into jobs, run through the shared helper into a scratch
 * folder, and then compared with the recorded true centromeres or with pictures drawn again from
 * the same results. The cases cover the sample itself, an unreadable file among good ones, both
 * polarities, lossless pictures and a run without a karyogram. Output names follow the input's
 * stem, so the sample's files start with "metaphase".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "CollectedRun.hpp"
#include "ScratchFolder.hpp"
#include "report/Drawing.hpp"
#include "report/Karyogram.hpp"
#include "report/ProfilePlot.hpp"
#include "report/Report.hpp"
#include "run/Inputs.hpp"
#include "run/Runner.hpp"

using namespace chromosome_analyze;

namespace {

// How close every first candidate must come to the true centromere, and its centromeric index to
// the true one. Measured on the sample: at most 1.74 px and 0.030.
constexpr double kTolerancePixels = 2.0;
constexpr double kIndexTolerance = 0.035;

std::vector<ImageResult> analyse(const std::vector<std::string>& inputs, const AnalysisSettings& settings,
                                 const std::filesystem::path& outDir, RunOutcome* outcome = nullptr)
{
    return collectedRun(makeJobs(expandInputs(inputs), {}), settings, outDir, outcome);
}

// Profile plots have to be asked for in the settings, and the tests that look for their files go
// through here.
std::vector<ImageResult> analyseSampleWithPlots(const std::filesystem::path& outDir)
{
    AnalysisSettings withPlots;
    withPlots.profiles = true;
    return analyse({SAMPLE_IMAGE}, withPlots, outDir);
}

// The analysed chromosome whose box holds the true centromere, or none.
const ChromosomeResult* chromosomeAt(const ImageResult& image, cv::Point2d centromere)
{
    // The first box that holds the point wins if boxes overlap. The returned pointer leads into
    // `image`, so it is valid only as long as that result lives.
    for (const ChromosomeResult& chromosome : image.chromosomes)
        if (cv::Rect2d(chromosome.bbox).contains(centromere))
            return &chromosome;
    return nullptr;
}

// The two maxima cover only the chromosomes that were found. They stay 0 if none was, so they mean
// nothing unless `found` is also compared with `total`.
struct Agreement {
    int found = 0;
    int total = 0;
    double largestDistance = 0.0;   // first candidate to true centromere, in pixels
    double largestIndexError = 0.0; // centromeric index against the true one
};

// Goes through the true centromeres and not through the results, so a missing chromosome lowers
// `found`, while an extra one goes unnoticed here and needs a check of the count by the caller.
Agreement compareWithTruth(const ImageResult& image, const nlohmann::json& truth)
{
    Agreement agreement;
    for (const auto& expected : truth["chromosomes"]) {
        ++agreement.total;
        const cv::Point2d centromere(expected["centromere"][0].get<double>(), expected["centromere"][1].get<double>());
        const ChromosomeResult* chromosome = chromosomeAt(image, centromere);
        SCOPED_TRACE("true centromere " + std::to_string(expected["id"].get<int>()));
        if (chromosome == nullptr || !chromosome->located()) {
            // Records the failure and goes on to the next centromere. An ASSERT would not compile
            // here, as it can only be used in functions that return void.
            ADD_FAILURE() << "no analysed chromosome at the true centromere";
            continue;
        }
        ++agreement.found;
        agreement.largestDistance =
            std::max(agreement.largestDistance, cv::norm(cv::Point2d(chromosome->first.point) - centromere));
        agreement.largestIndexError =
            std::max(agreement.largestIndexError,
                     std::abs(chromosome->centromericIndex - expected["centromeric_index"].get<double>()));
    }
    return agreement;
}

} // namespace

TEST(EndToEnd, SampleCentromeresAreFound)
{
    const auto outDir = freshFolder("sample");
    const std::vector<ImageResult> results = analyseSampleWithPlots(outDir);
    ASSERT_EQ(results.size(), 1U);
    ASSERT_TRUE(results[0].error.empty()) << results[0].error;
    const nlohmann::json truth = readJson(SAMPLE_TRUTH);
    // Catches extra chromosomes, which the comparison with the truth does not see.
    EXPECT_EQ(results[0].chromosomes.size(), truth["chromosomes"].size());
    const Agreement agreement = compareWithTruth(results[0], truth);
    EXPECT_EQ(agreement.found, agreement.total);
    EXPECT_LE(agreement.largestDistance, kTolerancePixels);
    EXPECT_LE(agreement.largestIndexError, kIndexTolerance);

    // The image's own report is one JSON line with the documented keys.
    const nlohmann::json own = readJson(outDir / "metaphase.json");
    ASSERT_EQ(own["chromosomes"].size(), results[0].chromosomes.size());
    for (const char* key : {"id", "bbox", "status", "curve", "centromere", "axis", "axis_length", "first", "second",
                            "ranking", "centromeric_index", "arm_lengths", "p_arm_end", "messages"})
        EXPECT_TRUE(own["chromosomes"][0].contains(key)) << key;
    EXPECT_TRUE(std::filesystem::exists(outDir / "metaphase-overlay.png"));
    // The path is given relative to the output folder and not as an absolute one.
    EXPECT_EQ(own["outputs"]["profiles"], "metaphase-profiles");
    for (const ChromosomeResult& chromosome : results[0].chromosomes)
        EXPECT_TRUE(std::filesystem::exists(outDir / "metaphase-profiles" / (std::to_string(chromosome.id) + ".png")))
            << "chromosome " << chromosome.id;
}

TEST(EndToEnd, UnreadableFileAmongGoodOnesIsReportedAndTheRestAnalysed)
{
    const auto inputs = freshFolder("mixed-input");
    const auto outDir = freshFolder("mixed-output");
    std::filesystem::copy_file(SAMPLE_IMAGE, inputs / "a.png");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the run reads the folder.
    std::ofstream(inputs / "b.png") << "not an image";
    std::filesystem::copy_file(SAMPLE_IMAGE, inputs / "c.png");

    RunOutcome outcome;
    const std::vector<ImageResult> results = analyse({inputs.string()}, AnalysisSettings{}, outDir, &outcome);
    // The folder expands to a, b and c in this order, so index 1 below is the broken file.
    ASSERT_EQ(results.size(), 3U);
    EXPECT_TRUE(results[0].error.empty());
    EXPECT_FALSE(results[1].error.empty());
    EXPECT_TRUE(results[1].chromosomes.empty());
    EXPECT_TRUE(results[2].error.empty());
    EXPECT_EQ(results[0].chromosomes.size(), results[2].chromosomes.size());
    // The failed image is part of the total: 3 images, of which 1 failed.
    EXPECT_EQ(outcome.summary.images, 3);
    EXPECT_EQ(outcome.summary.failedImages, 1);

    ASSERT_TRUE(outcome.reportError.empty()) << outcome.reportError;
    const nlohmann::json report = readJson(outDir / "report.json");
    ASSERT_EQ(report["images"].size(), 3U);
    // The two sides must agree for each entry, so b.png needs an error text and the good files
    // must not have one.
    for (const auto& entry : report["images"])
        EXPECT_EQ(entry["error"].is_string(), entry["file"] == (inputs / "b.png").string()) << entry["file"];
    EXPECT_EQ(report["summary"]["failed_images"], 1);
    // A failed image still gets its own JSON report, but no overlay.
    EXPECT_TRUE(std::filesystem::exists(outDir / "b.json"));
    EXPECT_FALSE(std::filesystem::exists(outDir / "b-overlay.png"));
}

// The sample is dark on light; turned over it is a bright-on-dark spread. Either way round the
// automatic polarity gives exactly what the right flag gives, and the wrong flag finds nothing.
TEST(EndToEnd, PolarityIsReadFromEachImage)
{
    const auto inputs = freshFolder("polarity-input");
    const cv::Mat image = cv::imread(SAMPLE_IMAGE, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(image.empty());
    // Turns the grey levels over, 220 becoming 35, and leaves every position as it was, so the
    // same truth serves both images.
    ASSERT_TRUE(cv::imwrite((inputs / "bright.png").string(), 255 - image));
    const nlohmann::json truth = readJson(SAMPLE_TRUTH);
    const struct {
        std::string file;
        Polarity right;
        Polarity wrong;
    } images[] = {{SAMPLE_IMAGE, Polarity::Dark, Polarity::Bright},
                  {(inputs / "bright.png").string(), Polarity::Bright, Polarity::Dark}};
    for (const auto& each : images) {
        SCOPED_TRACE(each.file);
        // Each call runs in a freshly made folder, and the result is returned by value because the
        // vector it comes from is gone after the statement.
        const auto analyseWith = [&](Polarity polarity) {
            AnalysisSettings settings;
            settings.polarity = polarity;
            return analyse({each.file}, settings, freshFolder("polarity"))[0];
        };
        const ImageResult automatic = analyseWith(Polarity::Automatic);
        // Has to hold before the two lines below look inside the polarity.
        ASSERT_TRUE(automatic.polarity);
        EXPECT_EQ(automatic.polarity->bright, each.right == Polarity::Bright);
        // Converted to a string so that the text is compared.
        EXPECT_EQ(std::string(automatic.polarity->decidedBy), "border");
        EXPECT_EQ(compareWithTruth(automatic, truth).found, static_cast<int>(truth["chromosomes"].size()));
        // Only the chromosomes are compared, and they must be equal in every reported value, not
        // just within a tolerance.
        EXPECT_EQ(imageToJson(automatic)["chromosomes"], imageToJson(analyseWith(each.right))["chromosomes"]);
        // Read the wrong way round, the background would be the one chromosome.
        EXPECT_NE(analyseWith(each.wrong).chromosomes.size(), truth["chromosomes"].size());
    }
}

// The pictures are compressed without loss: each file decodes to exactly what was drawn.
TEST(EndToEnd, PicturesDecodeToWhatWasDrawn)
{
    const auto outDir = freshFolder("pictures");
    const std::vector<ImageResult> results = analyseSampleWithPlots(outDir);
    ASSERT_EQ(results.size(), 1U);
    ASSERT_TRUE(results[0].error.empty()) << results[0].error;
    // A failed ASSERT in here leaves only the lambda, so the remaining pictures are still checked.
    const auto expectDecodesTo = [](const std::filesystem::path& file, const cv::Mat& drawn) {
        SCOPED_TRACE(file.string());
        // Keeps the channels and depth stored in the file. Any other mode could convert them and
        // hide a difference.
        const cv::Mat decoded = cv::imread(file.string(), cv::IMREAD_UNCHANGED);
        // Size and type come first, because cv::norm throws for images that do not match.
        ASSERT_EQ(decoded.size(), drawn.size());
        ASSERT_EQ(decoded.type(), drawn.type());
        // This norm is the largest difference of any pixel in any channel, so 0 means that the
        // pictures are identical.
        EXPECT_EQ(cv::norm(decoded, drawn, cv::NORM_INF), 0.0);
    };
    const cv::Mat grey = cv::imread(SAMPLE_IMAGE, cv::IMREAD_GRAYSCALE);
    // Drawing again from the returned results works only while the drawing functions give the same
    // picture for the same input and the results keep all they need, including the straightened
    // chromosomes.
    expectDecodesTo(outDir / "metaphase-overlay.png", drawOverlay(grey, results[0]));
    for (const ChromosomeResult& chromosome : results[0].chromosomes)
        expectDecodesTo(outDir / "metaphase-profiles" / (std::to_string(chromosome.id) + ".png"),
                        drawProfilePlot(chromosome, "metaphase.png"));
    expectDecodesTo(outDir / "metaphase-karyogram.png", drawKaryogram(results[0], results[0].straightened).picture);
}

TEST(EndToEnd, NoKaryogramWhenTurnedOff)
{
    const auto outDir = freshFolder("no-karyogram");
    AnalysisSettings settings;
    settings.karyogram = false;
    const std::vector<ImageResult> results = analyse({SAMPLE_IMAGE}, settings, outDir);
    ASSERT_EQ(results.size(), 1U);
    EXPECT_FALSE(std::filesystem::exists(outDir / "metaphase-karyogram.png"));
    // The key stays in the report with null as its value, so a reader can tell that no picture was
    // made.
    EXPECT_TRUE(readJson(outDir / "metaphase.json")["outputs"]["karyogram"].is_null());
    // The page then carries each straightened picture itself.
    EXPECT_NE(contents(outDir / "metaphase-page.js").find("data:image/png;base64,"), std::string::npos);
}
