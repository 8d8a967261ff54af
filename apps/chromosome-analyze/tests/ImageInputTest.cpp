/*
 * Loads images and masks from real files and checks the pixels or the exact error text that comes
 * back. A LoadedImage carries its failure in `error`, which is empty on success, so the tests look
 * at that before relying on the pixels. The files are made on the spot, including a folder, a pipe
 * and an unreadable file for the paths that cannot be loaded. The transparency test also follows
 * its file through analyseImage, to see that the filled-in pixels produce no component.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ScratchFolder.hpp"
#include "input/ImageInput.hpp"
#include "run/ImageAnalysis.hpp"

using namespace chromosome_analyze;

namespace {

// Creates the folder on demand, so the tests can run alone and in either order.
std::filesystem::path scratchFile(const std::string& name)
{
    const auto dir = scratchRoot() / "input";
    std::filesystem::create_directories(dir);
    return dir / name;
}

} // namespace

TEST(ImageInput, SixteenBitImageIsRefused)
{
    const auto path = scratchFile("deep.png");
    // PNG stores 16-bit samples as they are, so the depth survives to the loader.
    ASSERT_TRUE(cv::imwrite(path.string(), cv::Mat(8, 8, CV_16UC1, cv::Scalar(4000))));
    const LoadedImage image = loadGreyImage(path);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.error, "not an 8-bit image");
}

TEST(ImageInput, ColourImageBecomesGrey)
{
    const auto path = scratchFile("colour.png");
    ASSERT_TRUE(cv::imwrite(path.string(), cv::Mat(4, 6, CV_8UC3, cv::Scalar(10, 20, 30))));
    const LoadedImage image = loadGreyImage(path);
    ASSERT_TRUE(image.error.empty());
    EXPECT_EQ(image.pixels.type(), CV_8UC1);
    EXPECT_EQ(image.pixels.size(), cv::Size(6, 4));
}

TEST(ImageInput, EachUnreadablePathSaysWhy)
{
    const auto dir = scratchRoot() / "unreadable";
    // Leftovers of an earlier run would spoil the setup: mkfifo fails if the name exists, and the
    // locked file could not be written again.
    std::filesystem::remove_all(dir);
    // A folder with an image extension: the name alone must not make it an image.
    std::filesystem::create_directories(dir / "empty.png");
    std::ofstream(dir / "locked.png") << "x";
    std::filesystem::permissions(dir / "locked.png", std::filesystem::perms::none);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the loader
    // must turn it down without hanging.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    std::ofstream(dir / "text.png") << "this is not an image";
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {{"missing.png", "cannot open: no such file or directory"},
                          {"empty.png", "a folder without image files"},
                          {"pipe.png", "not a regular file"},
                          {"text.png", "cannot read the image (unknown format or damaged file)"},
                          {"locked.png", "cannot open: permission denied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "locked.png" && ::geteuid() == 0)
            continue; // permissions do not stop root
        EXPECT_EQ(loadGreyImage(dir / c.name).error, c.error);
    }
}

TEST(ImageInput, TransparentPixelsAreBackground)
{
    // Dark chromosome on light, left half; the right half transparent black.
    cv::Mat image(40, 80, CV_8UC4, cv::Scalar(200, 200, 200, 255));
    // Covers columns 10 to 17 and rows 8 to 31, the box expected from the analysis below.
    cv::rectangle(image, cv::Rect(10, 8, 8, 24), cv::Scalar(40, 40, 40, 255), cv::FILLED);
    // Black under zero alpha: if alpha were ignored, this half would be a dark area next to light
    // background.
    image(cv::Rect(40, 0, 40, 40)).setTo(cv::Scalar(0, 0, 0, 0));
    const auto path = scratchFile("alpha.png");
    ASSERT_TRUE(cv::imwrite(path.string(), image));

    const LoadedImage loaded = loadGreyImage(path);
    ASSERT_TRUE(loaded.error.empty());
    // Transparent pixels are marked nonzero in a mask of their own, here the 40 x 40 right half.
    EXPECT_EQ(cv::countNonZero(loaded.transparent), 40 * 40);
    // at() takes the row first, so this is x = 60, inside the transparent half. Of the 1600 opaque
    // pixels, 8 * 24 = 192 are 40 and 1408 are 200, which makes the median 200.
    EXPECT_EQ(loaded.pixels.at<uchar>(20, 60), 200); // the median of the opaque pixels
    const AnalysedImage analysed = analyseImage({path, {}, "alpha"}, AnalysisSettings{});
    // The size is asserted because the next line reads the first element.
    ASSERT_EQ(analysed.result.chromosomes.size(), 1U);
    EXPECT_EQ(analysed.result.chromosomes[0].bbox, cv::Rect(10, 8, 8, 24));
}

TEST(ImageInput, MaskOfAnotherSizeIsRefused)
{
    const auto path = scratchFile("small-mask.png");
    // The size is the only thing changed between the two loads below: 5 x 4 is refused, 4 x 4
    // accepted.
    ASSERT_TRUE(cv::imwrite(path.string(), cv::Mat(4, 4, CV_8UC1, cv::Scalar(255))));
    // The file itself is a good mask: only the size may be the reason.
    const LoadedImage mask = loadMask(path, cv::Size(5, 4));
    EXPECT_TRUE(mask.pixels.empty());
    EXPECT_EQ(mask.error, "mask " + path.string() + ": size differs from the image");
    EXPECT_TRUE(loadMask(path, cv::Size(4, 4)).error.empty());
}
