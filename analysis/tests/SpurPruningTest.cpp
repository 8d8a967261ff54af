#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "NoiseImage.hpp"
#include "components/Components.hpp"
#include "mask/MaskDerivation.hpp"
#include "reference/RoundsSpurPruning.hpp"
#include "skeleton/SpurPruning.hpp"
#include "skeleton/Thinning.hpp"

using namespace chromosome_analyze;

// Skeletons where removals open new spurs round after round: thinned and raw noise, a filled
// block whose outermost rows stay unthinned (peeled a layer a round), a comb, and the sample's
// chromosomes; each at a short and a long spur length.
TEST(SpurPruning, MatchesPruningInWholeRounds)
{
    std::vector<std::pair<std::string, cv::Mat>> skeletons;
    for (const int side : {30, 90}) {
        const cv::Mat noise = noiseImage(side, static_cast<unsigned>(side));
        skeletons.emplace_back("thinned noise " + std::to_string(side), thinZhangSuen(noise));
        skeletons.emplace_back("raw noise " + std::to_string(side), noise);
    }
    skeletons.emplace_back("block", thinZhangSuen(cv::Mat(40, 60, CV_8UC1, cv::Scalar(255))));
    cv::Mat comb = cv::Mat::zeros(30, 41, CV_8UC1);
    comb.row(15).setTo(255);
    for (int x = 2; x < comb.cols; x += 3)
        comb(cv::Rect(x, 15 - x % 7, 1, 1 + 2 * (x % 7))).setTo(255);
    skeletons.emplace_back("comb", comb);
    const cv::Mat sample = cv::imread(SAMPLE_IMAGE, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(sample.empty());
    for (const Component& component : findComponents(deriveMask(sample, false), 1))
        skeletons.emplace_back("sample chromosome " + std::to_string(component.id), thinZhangSuen(component.mask));
    for (const auto& [name, skeleton] : skeletons)
        for (const double minLength : {3.0, 12.0}) {
            SCOPED_TRACE(name + ", spurs below " + std::to_string(minLength));
            const cv::Mat pruned = pruneSpurs(skeleton, minLength);
            EXPECT_EQ(cv::countNonZero(pruned != reference::pruneSpursInRounds(skeleton, minLength)), 0);
        }
}
