/*
 * Runs the program's own path from input folder to results with a folder of masks beside it. Each
 * row of kCases writes one image and, where given, a mask of the same name; the results are then
 * matched to the rows by file name. Every image shows two bars while its mask covers one, so the
 * number of chromosomes tells which mask was used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include <opencv2/imgcodecs.hpp>

#include "CollectedRun.hpp"
#include "ScratchFolder.hpp"
#include "run/Inputs.hpp"
#include "run/Runner.hpp"

using namespace chromosome_analyze;

namespace {

const cv::Size kImageSize(60, 40);
const cv::Rect kLeftBar(8, 6, 10, 28);
const cv::Rect kRightBar(40, 6, 10, 28);
constexpr int kBackground = 230;
constexpr int kChromosome = 40;

// Two dark bars on a light background: a derived mask finds both.
cv::Mat twoBars()
{
    cv::Mat image(kImageSize, CV_8UC1, cv::Scalar(kBackground));
    image(kLeftBar).setTo(kChromosome);
    image(kRightBar).setTo(kChromosome);
    return image;
}

// Covers the left bar only, so an image analysed with it holds one chromosome.
cv::Mat leftBarMask(cv::Size size)
{
    cv::Mat mask = cv::Mat::zeros(size, CV_8UC1);
    // Clipped to the mask, because a region reaching outside a matrix throws. At 30 x 40 the left
    // bar still fits whole, so only the size of that mask is wrong.
    mask(kLeftBar & cv::Rect(cv::Point(), size)).setTo(255);
    return mask;
}

struct MaskFolderCase {
    const char* image;
    bool maskGiven;
    cv::Size maskSize;
    std::size_t chromosomes;
    const char* error; ///< the image's error ends with this; empty: none
};

const MaskFolderCase kCases[] = {
    {"found.png", true, kImageSize, 1, ""},
    {"missing.png", false, kImageSize, 0, "missing.png: cannot open: no such file or directory"},
    {"other-size.png", true, cv::Size(30, 40), 0, "other-size.png: size differs from the image"},
};

bool endsWith(const std::string& text, const std::string& end)
{
    // The length is compared first, since the unsigned subtraction would wrap around for a shorter
    // text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(MaskFolder, EachImageTakesTheMaskOfItsNameAndAMissingOneFailsOnlyItsImage)
{
    const auto images = freshFolder("mask-folder-images");
    const auto masks = freshFolder("mask-folder-masks");
    for (const MaskFolderCase& c : kCases) {
        ASSERT_TRUE(cv::imwrite((images / c.image).string(), twoBars()));
        if (c.maskGiven) {
            ASSERT_TRUE(cv::imwrite((masks / c.image).string(), leftBarMask(c.maskSize)));
        }
    }

    // The run gets the folder, not the single files, so the images are found by expandInputs().
    const std::vector<ImageResult> results = collectedRun(makeJobs(expandInputs({images.string()}), {}, masks),
                                                          AnalysisSettings{}, freshFolder("mask-folder-output"));
    ASSERT_EQ(results.size(), std::size(kCases));
    for (const ImageResult& result : results) {
        // Looked up by name, so the test does not depend on the order of the results.
        const auto c = std::find_if(std::begin(kCases), std::end(kCases), [&](const MaskFolderCase& row) {
            return std::filesystem::path(result.file).filename() == row.image;
        });
        ASSERT_NE(c, std::end(kCases)) << result.file;
        SCOPED_TRACE(c->image);
        EXPECT_EQ(result.chromosomes.size(), c->chromosomes);
        if (c->chromosomes == 1) {
            // A mask derived from the picture would have found the right bar too.
            EXPECT_EQ(result.chromosomes[0].bbox, kLeftBar);
        }
        EXPECT_TRUE(endsWith(result.error, c->error)) << result.error;
        // Every text ends with an empty one, so a row without an error needs this second check.
        EXPECT_EQ(result.error.empty(), std::string(c->error).empty()) << result.error;
    }
}
