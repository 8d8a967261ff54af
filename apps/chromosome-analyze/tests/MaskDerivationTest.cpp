/*
 * Checks deriveMask() on pictures with known content: a bar that must be found whole, and frames
 * that must give nothing. The bar has a pale band, and a speck and a smudge lie beside it, so the
 * mask has to fill the one and leave out the others. Both polarities are tested, the bright one on
 * the inverted picture.
 */
#include <gtest/gtest.h>

#include <string>

#include <opencv2/imgproc.hpp>

#include "MaskDerivation.hpp"

using namespace chromosome_analyze;

namespace {

constexpr uchar kBackground = 230;
constexpr uchar kChromosome = 60;
const cv::Rect kBody(20, 10, 14, 50);
const cv::Rect kPaleBand(20, 30, 14, 6);

// A dark bar on a light, slightly noisy background, with a pale band across it.
cv::Mat barWithPaleBand()
{
    cv::Mat image(70, 54, CV_8UC1, cv::Scalar(kBackground));
    image(kBody).setTo(kChromosome);
    // 190 is closer to the background's 230 than to the bar's 60, so a threshold halfway, at 145,
    // would cut the bar in two.
    image(kPaleBand).setTo(190);
    cv::Mat noise(image.size(), CV_8SC1);
    // A fixed state repeats the same noise in every run.
    cv::theRNG().state = 7;
    // The upper bound is left out: the noise runs from -4 to 4, which needs the signed type.
    cv::randu(noise, -4, 5);
    cv::Mat noisy;
    // The inputs differ in type, so cv::add() must be told the type of the output.
    cv::add(image, noise, noisy, cv::noArray(), CV_8UC1);
    return noisy;
}

int insideCount(const cv::Mat& mask, cv::Rect region) { return cv::countNonZero(mask(region)); }

} // namespace

TEST(MaskDerivation, PaleBandStaysInsideAndSpecksOutside)
{
    cv::Mat image = barWithPaleBand();
    image.at<uchar>(5, 5) = kChromosome;                   // a dark speck of one pixel
    image(cv::Rect(40, 62, 5, 5)).setTo(kBackground - 20); // a faint smudge
    const cv::Mat mask = deriveMask(image, false);
    EXPECT_EQ(insideCount(mask, kPaleBand), kPaleBand.area());
    // Only the bar's four corners may be rounded off by the denoising.
    EXPECT_GE(insideCount(mask, kBody), kBody.area() - 4);
    // Equal counts mean that no mask pixel lies outside the bar, hence neither speck nor smudge.
    EXPECT_EQ(cv::countNonZero(mask), insideCount(mask, kBody));

    cv::Mat bright;
    cv::bitwise_not(image, bright);
    // Inverting the picture and the flag together must give the same mask, pixel for pixel.
    EXPECT_EQ(cv::countNonZero(deriveMask(bright, true) != mask), 0);
}

TEST(MaskDerivation, FrameWithoutChromosomesGivesNoMask)
{
    cv::Mat uniformNoise(120, 160, CV_8UC1);
    cv::Mat normalNoise(120, 160, CV_8UC1);
    // One state feeds all three noise frames, so changing the order of the draws changes their
    // pixels.
    cv::theRNG().state = 11;
    cv::randu(uniformNoise, 0, 256);
    cv::randn(normalNoise, 128, 20);
    cv::Mat faintNoise(120, 160, CV_8UC1);
    cv::randn(faintNoise, 20, 3);
    const struct {
        const char* name;
        cv::Mat image;
    } frames[] = {{"black", cv::Mat::zeros(40, 50, CV_8UC1)},
                  {"white", cv::Mat(40, 50, CV_8UC1, cv::Scalar(255))},
                  {"grey", cv::Mat(40, 50, CV_8UC1, cv::Scalar(128))},
                  {"one step", (cv::Mat_<uchar>(2, 3) << 100, 100, 101, 100, 101, 101)},
                  {"uniform noise", uniformNoise},
                  {"normal noise", normalNoise},
                  {"faint noise", faintNoise}};
    for (const auto& frame : frames)
        for (const bool bright : {false, true}) {
            SCOPED_TRACE(std::string(frame.name) + (bright ? ", bright on dark" : ", dark on light"));
            const cv::Mat mask = deriveMask(frame.image, bright);
            // No chromosomes means a mask of the frame's full size with every pixel zero, not an
            // empty matrix.
            EXPECT_EQ(mask.size(), frame.image.size());
            EXPECT_EQ(cv::countNonZero(mask), 0);
        }
}
