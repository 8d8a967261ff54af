/*
 * Checks PNG encoding by round trip and by comparing two ways to the same bytes. Generated
 * pictures go through encodePng and back through OpenCV's decoder, and must return with equal
 * size, type and pixels. The row canvas tests copy a picture into the matrix from pngRowCanvas and
 * expect encodeSpentPng to produce what encodePng does, emptying the canvas unless another matrix
 * still shares its pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "output/PngEncoding.hpp"

using namespace chromosome_analyze;

namespace {

// Every channel different and changing along rows and columns, so that a swapped channel,
// a lost row or a shifted one shows.
cv::Mat pattern(int rows, int cols, int channels)
{
    cv::Mat picture(rows, cols, CV_8UC(channels));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            for (int c = 0; c < channels; ++c)
                picture.ptr<uchar>(y)[x * channels + c] = static_cast<uchar>((y * 37 + x * 53 + c * 91) % 256);
    return picture;
}

cv::Mat noise(int rows, int cols, int channels)
{
    cv::Mat picture(rows, cols, CV_8UC(channels));
    // The fixed seed repeats the same bytes in each run. The upper bound is exclusive for integer
    // matrices, so 256 lets 255 occur.
    cv::RNG(7).fill(picture, cv::RNG::UNIFORM, 0, 256);
    return picture;
}

struct PictureCase {
    std::string name;
    cv::Mat picture;
};

} // namespace

TEST(PngEncoding, DecodesToThePictureAtEveryLevel)
{
    // The view has rows of 20 pixels inside a picture 30 wide, so its rows are not adjacent in
    // memory and an encoder that ignored the row step would read the wrong pixels.
    const std::vector<PictureCase> cases{{"grey", pattern(23, 31, 1)},
                                         {"colour", pattern(17, 40, 3)},
                                         {"colour with alpha", pattern(9, 12, 4)},
                                         {"one pixel", pattern(1, 1, 3)},
                                         {"one row", pattern(1, 64, 3)},
                                         {"one column", pattern(64, 1, 1)},
                                         {"view into a larger picture", pattern(30, 30, 3)(cv::Rect(3, 5, 20, 11))},
                                         {"noise, which does not shrink", noise(40, 50, 3)}};
    for (const PictureCase& c : cases)
        for (const int level : {0, 2, 9}) {
            SCOPED_TRACE(c.name + ", level " + std::to_string(level));
            const std::vector<uchar> png = encodePng(c.picture, level);
            ASSERT_FALSE(png.empty());
            // The default flag would convert to three-channel colour, which would lose the alpha
            // channel and the grey type compared below.
            const cv::Mat decoded = cv::imdecode(png, cv::IMREAD_UNCHANGED);
            ASSERT_EQ(decoded.size(), c.picture.size());
            ASSERT_EQ(decoded.type(), c.picture.type());
            EXPECT_EQ(cv::norm(decoded, c.picture, cv::NORM_INF), 0.0);
        }
}

TEST(PngEncoding, RefusesWhatPngDoesNotHold)
{
    EXPECT_TRUE(encodePng(cv::Mat(), 3).empty());
    EXPECT_TRUE(encodePng(cv::Mat(4, 4, CV_16UC1, cv::Scalar(1)), 3).empty());
    EXPECT_TRUE(encodePng(cv::Mat(4, 4, CV_32FC3, cv::Scalar(1)), 3).empty());
    EXPECT_TRUE(encodePng(cv::Mat(4, 4, CV_8UC2, cv::Scalar(1)), 3).empty());
}

TEST(PngEncoding, SpentRowCanvasGivesTheSameFile)
{
    for (const int channels : {1, 3, 4})
        for (const cv::Size size : {cv::Size(1, 1), cv::Size(31, 17), cv::Size(64, 1)}) {
            SCOPED_TRACE("channels " + std::to_string(channels) + ", " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            const cv::Mat picture = pattern(size.height, size.width, channels);
            cv::Mat canvas = pngRowCanvas(size, CV_8UC(channels));
            // copyTo allocates new memory when size or type differ, and the canvas would then no
            // longer be the one pngRowCanvas laid out.
            ASSERT_EQ(canvas.size(), size);
            picture.copyTo(canvas);
            EXPECT_EQ(encodeSpentPng(canvas, 2), encodePng(picture, 2));
            EXPECT_TRUE(canvas.empty()) << "encoded through a copy";
        }
}

TEST(PngEncoding, SharedRowCanvasIsLeftWhole)
{
    const cv::Mat picture = pattern(5, 7, 3);
    cv::Mat canvas = pngRowCanvas(picture.size(), CV_8UC3);
    picture.copyTo(canvas);
    // Copying a cv::Mat shares the pixels and does not duplicate them, so encoding the canvas in
    // place would show up in this second matrix.
    const cv::Mat kept = canvas;
    EXPECT_EQ(encodeSpentPng(canvas, 2), encodePng(picture, 2));
    EXPECT_EQ(cv::norm(kept, picture, cv::NORM_INF), 0.0);
}
