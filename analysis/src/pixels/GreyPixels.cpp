/*
 * Turns an 8-bit image into a single grey channel plus a map of its transparent pixels, and such a
 * result into a 0/255 mask. Transparent pixels are painted with the median opaque grey, so the map
 * has to travel with the grey: the mask step needs it to clear them again. Unsupported input comes
 * back as a message without pixels.
 */
#include <analysis/GreyPixels.hpp>

#include <vector>

#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

namespace {

constexpr int kGreyChannels = 1;
constexpr int kColourChannels = 3;
constexpr int kColourAlphaChannels = 4;
constexpr int kAlphaChannel = 3;
constexpr double kOpaqueFrom = 128; // alpha at or above half is opaque

cv::Mat toGrey(const cv::Mat& image)
{
    cv::Mat grey;
    switch (image.channels()) {
    case kGreyChannels:
        // Shares the caller's pixels instead of copying; greyPixels paints only four-channel
        // images, whose grey is a new buffer.
        grey = image;
        break;
    case kColourChannels:
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        break;
    case kColourAlphaChannels:
        cv::cvtColor(image, grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        break;
    }
    return grey;
}

cv::Mat transparentPixels(const cv::Mat& image)
{
    if (image.channels() != kColourAlphaChannels)
        return {};
    cv::Mat alpha;
    cv::extractChannel(image, alpha, kAlphaChannel);
    cv::Mat transparent;
    cv::compare(alpha, kOpaqueFrom, transparent, cv::CMP_LT);
    // Empty when no pixel is transparent, which lets callers skip the fill.
    return cv::countNonZero(transparent) > 0 ? transparent : cv::Mat();
}

// The median grey of the pixels outside `transparent`: on a metaphase most of them are background.
uchar medianOfOpaque(const cv::Mat& grey, const cv::Mat& transparent)
{
    constexpr int kLevels = 256;
    std::vector<int> histogram(kLevels, 0);
    int opaque = 0;
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            if (transparent.at<uchar>(y, x) == 0) {
                ++histogram[grey.at<uchar>(y, x)];
                ++opaque;
            }
    int seen = 0;
    for (int level = 0; level < kLevels; ++level) {
        seen += histogram[static_cast<std::size_t>(level)];
        // An even count gives the upper middle value: for 10, 10, 20, 20 the test fails at 10 (4 >
        // 4) and returns 20. Without opaque pixels it never holds.
        if (2 * seen > opaque)
            return static_cast<uchar>(level);
    }
    return 0;
}

} // namespace

LoadedImage greyPixels(const cv::Mat& image)
{
    if (image.depth() != CV_8U)
        return {{}, "not an 8-bit image", {}};
    cv::Mat grey = toGrey(image);
    if (grey.empty())
        return {{}, "unsupported number of channels", {}};
    const cv::Mat transparent = transparentPixels(image);
    if (!transparent.empty())
        grey.setTo(medianOfOpaque(grey, transparent), transparent);
    return {grey, {}, transparent};
}

cv::Mat maskPixels(const LoadedImage& mask)
{
    cv::Mat binary;
    cv::compare(mask.pixels, 0, binary, cv::CMP_GT);
    // The painted median is usually above zero and would count as inside.
    if (!mask.transparent.empty())
        binary.setTo(0, mask.transparent);
    return binary;
}

} // namespace chromosome_analyze
