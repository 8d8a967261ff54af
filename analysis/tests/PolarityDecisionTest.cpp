#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "mask/PolarityDecision.hpp"

using namespace chromosome_analyze;

namespace {

constexpr uchar kPaper = 220; // brightfield background
constexpr uchar kStain = 60;  // a stained chromosome on it

// Three bars on a light frame, clear of its border: a small brightfield spread.
cv::Mat darkSpread()
{
    cv::Mat grey(60, 80, CV_8UC1, cv::Scalar(kPaper));
    for (const int x : {10, 35, 60})
        grey(cv::Rect(x, 10, 8, 40)).setTo(kStain);
    return grey;
}

cv::Mat inverted(const cv::Mat& grey) { return 255 - grey; }

// A crop the chromosome fills but for a thin margin: most pixels are stain.
cv::Mat filledCrop()
{
    cv::Mat grey(40, 40, CV_8UC1, cv::Scalar(kPaper));
    grey(cv::Rect(2, 2, 36, 36)).setTo(kStain);
    return grey;
}

// A dark region along the whole left edge takes as much of the border as the background does:
// the border cannot tell, the larger (light) side is the background.
cv::Mat borderUndecided()
{
    cv::Mat grey(100, 100, CV_8UC1, cv::Scalar(kPaper));
    grey.colRange(0, 40).setTo(kStain);
    return grey;
}

cv::Mat noise()
{
    cv::Mat grey(200, 200, CV_8UC1);
    cv::RNG random(7);
    random.fill(grey, cv::RNG::UNIFORM, 0, 256);
    return grey;
}

} // namespace

TEST(PolarityDecision, ReadFromTheImage)
{
    const struct {
        const char* name;
        cv::Mat grey;
        bool bright;
        std::string decidedBy;
    } cases[] = {
        {"dark on light", darkSpread(), false, "border"},
        {"bright on dark", inverted(darkSpread()), true, "border"},
        {"mostly chromosome, dark", filledCrop(), false, "border"},
        {"mostly chromosome, bright", inverted(filledCrop()), true, "border"},
        {"border split evenly", borderUndecided(), false, "histogram"},
        {"border split evenly, bright", inverted(borderUndecided()), true, "histogram"},
        {"flat", cv::Mat(30, 30, CV_8UC1, cv::Scalar(128)), false, "no contrast"},
        {"nearly flat", darkSpread() / 40 + 100, false, "no contrast"},
        {"empty", cv::Mat(), false, "no contrast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PolarityDecision decision = decidePolarity(c.grey, cv::Mat(), Polarity::Automatic);
        EXPECT_EQ(decision.bright, c.bright);
        EXPECT_EQ(decision.decidedBy, c.decidedBy);
    }
}

// Noise has two sides like any frame, but its border lies on both alike: no border rule fires.
TEST(PolarityDecision, NoiseFallsBackOnTheHistogram)
{
    EXPECT_EQ(std::string(decidePolarity(noise(), cv::Mat(), Polarity::Automatic).decidedBy), "histogram");
}

TEST(PolarityDecision, AGivenMaskTellsWhereTheChromosomesAre)
{
    const cv::Mat grey = inverted(darkSpread());
    cv::Mat mask;
    cv::threshold(grey, mask, 128, 255, cv::THRESH_BINARY);
    const PolarityDecision decision = decidePolarity(grey, mask, Polarity::Automatic);
    EXPECT_TRUE(decision.bright);
    EXPECT_EQ(std::string(decision.decidedBy), "mask");
    // A mask of nothing (or of everything) tells nothing: the image decides.
    EXPECT_EQ(std::string(decidePolarity(grey, cv::Mat::zeros(grey.size(), CV_8UC1), Polarity::Automatic).decidedBy),
              "border");
}

TEST(PolarityDecision, TheOptionWins)
{
    for (const Polarity forced : {Polarity::Bright, Polarity::Dark}) {
        const PolarityDecision decision = decidePolarity(darkSpread(), cv::Mat(), forced);
        EXPECT_EQ(decision.bright, forced == Polarity::Bright);
        EXPECT_EQ(std::string(decision.decidedBy), "option");
    }
}
