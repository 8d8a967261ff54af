#include <gtest/gtest.h>

#include <string>

#include <opencv2/imgproc.hpp>

#include "mask/MaskDerivation.hpp"

using namespace chromosome_analyze;

namespace {

constexpr uchar kBackground = 230;
constexpr uchar kChromosome = 60;
// A third of the way from the background to the chromosome: dim, but above where the mask starts.
constexpr uchar kPale = 173;
const cv::Rect kBody(20, 10, 14, 50);
const cv::Rect kPaleBand(20, 30, 11, 6); // leaves three dark columns at the side
const cv::Rect kDimEnd(20, 54, 14, 6);

cv::Mat lightFrame(cv::Size size)
{
    cv::Mat image(size, CV_8UC1, cv::Scalar(kBackground));
    return image;
}

// Slight noise, as a camera adds.
cv::Mat withNoise(const cv::Mat& image)
{
    cv::Mat noise(image.size(), CV_8SC1);
    cv::theRNG().state = 7;
    cv::randu(noise, -4, 5);
    cv::Mat noisy;
    cv::add(image, noise, noisy, cv::noArray(), CV_8UC1);
    return noisy;
}

int insideCount(const cv::Mat& mask, cv::Rect region) { return cv::countNonZero(mask(region)); }

int componentCount(const cv::Mat& mask)
{
    cv::Mat labels;
    return cv::connectedComponents(mask, labels, 8) - 1;
}

} // namespace

TEST(MaskDerivation, PaleBandAndDimEndStayInsideSpecksOutside)
{
    cv::Mat image = lightFrame(cv::Size(54, 70));
    image(kBody).setTo(kChromosome);
    image(kPaleBand).setTo(kPale);
    image(kDimEnd).setTo(kPale);
    image.at<uchar>(5, 5) = kChromosome;                   // a dark speck of one pixel
    image(cv::Rect(40, 62, 5, 5)).setTo(kBackground - 20); // a faint smudge
    image(cv::Rect(42, 20, 5, 5)).setTo(kPale);            // a dim blob beside no chromosome
    image = withNoise(image);
    const cv::Mat mask = deriveMask(image, false);
    EXPECT_EQ(insideCount(mask, kPaleBand), kPaleBand.area());
    const cv::Rect dimEndWithoutCorners(kDimEnd.x + 1, kDimEnd.y, kDimEnd.width - 2, kDimEnd.height - 1);
    EXPECT_EQ(insideCount(mask, dimEndWithoutCorners), dimEndWithoutCorners.area());
    // Only the bar's corners may be rounded off by the denoising.
    EXPECT_GE(insideCount(mask, kBody), kBody.area() - 4);
    EXPECT_EQ(cv::countNonZero(mask), insideCount(mask, kBody));

    cv::Mat bright;
    cv::bitwise_not(image, bright);
    EXPECT_EQ(cv::countNonZero(deriveMask(bright, true) != mask), 0);
}

TEST(MaskDerivation, DimGapKeepsChromosomesApart)
{
    // Two bars end to end, and two side by side, with dim pixels between them.
    cv::Mat image = lightFrame(cv::Size(60, 90));
    image(cv::Rect(5, 5, 12, 36)).setTo(kChromosome);
    image(cv::Rect(5, 41, 12, 3)).setTo(kPale);
    image(cv::Rect(5, 44, 12, 36)).setTo(kChromosome);
    image(cv::Rect(30, 5, 10, 70)).setTo(kChromosome);
    image(cv::Rect(40, 5, 3, 70)).setTo(kPale);
    image(cv::Rect(43, 5, 10, 70)).setTo(kChromosome);
    const cv::Mat mask = deriveMask(withNoise(image), false);
    EXPECT_EQ(componentCount(mask), 4);
}

TEST(MaskDerivation, FrameWithoutChromosomesGivesNoMask)
{
    cv::Mat uniformNoise(120, 160, CV_8UC1);
    cv::Mat normalNoise(120, 160, CV_8UC1);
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
            EXPECT_EQ(mask.size(), frame.image.size());
            EXPECT_EQ(cv::countNonZero(mask), 0);
        }
}
