/*
 * Reads images and masks into single-channel 8-bit form and derives a mask when none is supplied.
 * The loaders do not throw for an unsuitable file but return either pixels or an error text, so
 * callers test the error first. A mask passes through the same loader as an image and is then
 * reduced to 0 and 255.
 */
#include "ImageInput.hpp"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

namespace {

constexpr int kGreyChannels = 1;
constexpr int kColourChannels = 3;
constexpr int kColourAlphaChannels = 4;

} // namespace

cv::Mat toGrey(const cv::Mat& image)
{
    cv::Mat grey;
    switch (image.channels()) {
    case kGreyChannels:
        // No copy is made here: the result shares its pixels with the input.
        grey = image;
        break;
    case kColourChannels:
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        break;
    case kColourAlphaChannels:
        cv::cvtColor(image, grey, cv::COLOR_BGRA2GRAY);
        break;
    // Any other channel count, such as two, leaves the result empty, which loadGreyImage turns
    // into an error.
    default:
        break;
    }
    return grey;
}

LoadedImage loadGreyImage(const std::filesystem::path& path)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return {{}, "not a readable file"};
    // Unchanged, so that a 16-bit or floating-point image is refused rather than scaled silently.
    const cv::Mat image = cv::imread(path.string(), cv::IMREAD_UNCHANGED);
    if (image.empty())
        return {{}, "cannot read the image (unknown format or damaged file)"};
    if (image.depth() != CV_8U)
        return {{}, "not an 8-bit image"};
    cv::Mat grey = toGrey(image);
    if (grey.empty())
        return {{}, "unsupported number of channels"};
    return {grey, {}};
}

LoadedImage loadMask(const std::filesystem::path& path, cv::Size expected)
{
    LoadedImage mask = loadGreyImage(path);
    if (!mask.error.empty())
        return {{}, "mask " + path.string() + ": " + mask.error};
    // Mask and image are matched pixel by pixel, so a differing size is refused instead of being
    // resized.
    if (mask.pixels.size() != expected)
        return {{}, "mask " + path.string() + ": size differs from the image"};
    cv::Mat binary;
    // Any nonzero value counts as inside: 1 and 200 both become 255.
    cv::compare(mask.pixels, 0, binary, cv::CMP_GT);
    return {binary, {}};
}

cv::Mat deriveMask(const cv::Mat& grey, bool brightOnDark)
{
    cv::Mat mask;
    const int polarity = brightOnDark ? cv::THRESH_BINARY : cv::THRESH_BINARY_INV;
    // Otsu's method picks the threshold from the histogram, so the 0 passed here is ignored. If it
    // picks 120, a pixel of 121 is inside for bright chromosomes, and one of 120 is inside for
    // dark ones.
    cv::threshold(grey, mask, 0, 255, polarity | cv::THRESH_OTSU);
    return mask;
}

} // namespace chromosome_analyze
