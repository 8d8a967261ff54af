/*
 * Checks that long image work is given up once a stop flag is set and runs to its end while the
 * flag is clear. The flag reaches the code in three ways: through the settings for a whole image,
 * through an AnalysisStopScope for stages called directly, and as an argument to drawOverlay. The
 * stages throw AnalysisStopped, whereas analyseImage reports an error in its result and
 * drawOverlay returns an empty image.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <functional>

#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"
#include "components/ComponentShape.hpp"
#include "components/RunLabelling.hpp"
#include "mask/DimPartJoining.hpp"
#include "report/Drawing.hpp"
#include "measurement/CentrelineResampling.hpp"
#include "run/ImageAnalysis.hpp"
#include "skeleton/Thinning.hpp"

using namespace chromosome_analyze;

TEST(AnalysisStop, SetFlagGivesTheImageUpAndAClearOneNothing)
{
    std::atomic<bool> stop{true};
    AnalysisSettings settings;
    settings.stop = &stop;
    const AnalysedImage stopped = analyseImage({SAMPLE_IMAGE, {}, "metaphase"}, settings);
    EXPECT_EQ(stopped.result.error, "not analysed: the run was stopped while the image was analysed");
    EXPECT_TRUE(stopped.result.chromosomes.empty());

    cv::Mat bar = cv::Mat::zeros(11, 32, CV_8UC1);
    bar(cv::Rect(1, 1, 30, 9)).setTo(255);
    {
        const AnalysisStopScope scope(&stop);
        EXPECT_THROW(thinZhangSuen(bar), AnalysisStopped); // the long loops stop too
        // The scope follows the flag itself, not its value on entry, so clearing it here takes
        // effect without a new scope.
        stop = false;
        EXPECT_GT(cv::countNonZero(thinZhangSuen(bar)), 0);
    }
    stop = true;
    EXPECT_NO_THROW(thinZhangSuen(bar)); // outside the scope no flag applies
}

TEST(AnalysisStop, EveryStageOverTheWholeImageOrComponentGivesUp)
{
    // One blob over most of the frame: each stage below once ran over all of it without a look
    // at the flag, for seconds on a 64-megapixel image.
    cv::Mat blob = cv::Mat::zeros(200, 300, CV_8UC1);
    cv::ellipse(blob, cv::Point(150, 100), cv::Size(120, 70), 30, 0, 360, 255, -1);
    const std::vector<cv::Point2d> centreline{{40, 100}, {150, 100}, {260, 100}};
    const struct {
        const char* name;
        std::function<void()> stage;
    } stages[] = {
        {"dim parts", [&] { cv::Mat mask(blob.size(), CV_8UC1); markSeedsWithTheirDimParts(blob, {200, 100}, mask); }},
        {"labelling", [&] { labelRuns(blob); }},
        {"shape", [&] { measureShape(blob, cv::Mat_<float>(blob.size(), 1.0F)); }},
        {"straightening", [&] { resampleAlong(blob, blob, centreline, 60.0); }},
    };
    std::atomic<bool> stop{true};
    const AnalysisStopScope scope(&stop);
    for (const auto& s : stages) {
        SCOPED_TRACE(s.name);
        EXPECT_THROW(s.stage(), AnalysisStopped);
    }
    // The same calls on the same inputs must now finish, which shows that the throws above came
    // from the flag and not from the inputs.
    stop = false;
    for (const auto& s : stages) {
        SCOPED_TRACE(s.name);
        EXPECT_NO_THROW(s.stage());
    }
}

TEST(AnalysisStop, OverlayIsGivenUpOnceTheFlagIsSet)
{
    const AnalysedImage analysed = analyseImage({SAMPLE_IMAGE, {}, "metaphase"}, AnalysisSettings{});
    // An image that failed would make the empty overlay below prove nothing about the flag, so the
    // test ends here.
    ASSERT_TRUE(analysed.result.error.empty());
    std::atomic<bool> stop{true};
    EXPECT_TRUE(drawOverlay(analysed.grey, analysed.result, &stop).empty());
    stop = false;
    EXPECT_FALSE(drawOverlay(analysed.grey, analysed.result, &stop).empty());
}
