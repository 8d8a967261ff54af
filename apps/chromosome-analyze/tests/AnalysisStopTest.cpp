#include <gtest/gtest.h>

#include <atomic>

#include "AnalysisStop.hpp"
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
        stop = false;
        EXPECT_GT(cv::countNonZero(thinZhangSuen(bar)), 0);
    }
    stop = true;
    EXPECT_NO_THROW(thinZhangSuen(bar)); // outside the scope no flag applies
}
