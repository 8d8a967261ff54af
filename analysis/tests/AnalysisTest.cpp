/*
 * Runs analysePixels from end to end on the sample image, on inputs it has to refuse and with a
 * stop already requested. The outcome is read from the returned AnalysisResult: a refused or
 * stopped run shows up as text in `error` with no chromosomes. The sample test also compares the
 * stage counters around the call, which ties the cost of a run to the number of chromosomes found.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <opencv2/imgcodecs.hpp>

#include <analysis/Analysis.hpp>

#include "StageCounts.hpp"

using namespace chromosome_analyze;

namespace {

// Tied to the sample image, and used both as the expected result and as the expected number of
// thinnings and distance maps.
constexpr std::size_t kSampleChromosomes = 12;

cv::Mat sampleGrey() { return cv::imread(SAMPLE_IMAGE, cv::IMREAD_GRAYSCALE); }

} // namespace

TEST(Analysis, SampleIsThinnedAndMappedOncePerComponent)
{
    const cv::Mat grey = sampleGrey();
    ASSERT_FALSE(grey.empty());
    // The counters are running totals, so only the difference across the call says anything about
    // this run.
    const StageCounts before = stageCounts();
    const AnalysisResult result = analysePixels(grey, cv::Mat(), AnalysisSettings{});
    const StageCounts after = stageCounts();
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.chromosomes.size(), kSampleChromosomes);
    // Thinning one component a second time would make this 13 instead of 12.
    EXPECT_EQ(after.thinnings - before.thinnings, static_cast<long>(kSampleChromosomes));
    EXPECT_EQ(after.distanceMaps - before.distanceMaps, static_cast<long>(kSampleChromosomes));
    for (const ChromosomeResult& chromosome : result.chromosomes)
        EXPECT_TRUE(chromosome.located()) << chromosome.id;
}

TEST(Analysis, InputsItCannotReadAreAnImageError)
{
    // Valid on its own, so the mask cases can only fail for their mask; evenly grey, so without a
    // mask it holds nothing to find.
    const cv::Mat grey(20, 30, CV_8UC1, cv::Scalar(200));
    const struct {
        const char* name;
        cv::Mat grey;
        cv::Mat mask;
        const char* error;
    } cases[] = {
        {"empty image", cv::Mat(), cv::Mat(), "the image is not 8-bit grey"},
        {"colour image", cv::Mat(20, 30, CV_8UC3, cv::Scalar::all(200)), cv::Mat(), "the image is not 8-bit grey"},
        {"16-bit image", cv::Mat(20, 30, CV_16UC1, cv::Scalar(200)), cv::Mat(), "the image is not 8-bit grey"},
        {"mask of another size", grey, cv::Mat::zeros(21, 30, CV_8UC1),
         "the mask is not 8-bit single-channel of the image's size"},
        {"16-bit mask", grey, cv::Mat::zeros(20, 30, CV_16UC1),
         "the mask is not 8-bit single-channel of the image's size"},
        {"no chromosome", grey, cv::Mat(), "no chromosome found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisResult result = analysePixels(c.grey, c.mask, AnalysisSettings{});
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.chromosomes.empty());
        // The size is reported even when the image is refused; for the empty image it is 0 x 0.
        EXPECT_EQ(result.width, c.grey.cols);
        EXPECT_EQ(result.height, c.grey.rows);
    }
}

TEST(Analysis, RaisedStopFlagGivesTheImageUp)
{
    // Raised before the call, so the run has to end early. The settings hold only a pointer, so
    // the flag must outlive the call.
    const std::atomic<bool> stop{true};
    AnalysisSettings settings;
    settings.stop = &stop;
    const AnalysisResult result = analysePixels(sampleGrey(), cv::Mat(), settings);
    EXPECT_EQ(result.error, "not analysed: the run was stopped while the image was analysed");
    EXPECT_TRUE(result.chromosomes.empty());
    EXPECT_TRUE(result.straightened.empty());
}
