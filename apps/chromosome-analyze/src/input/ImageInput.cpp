#include "input/ImageInput.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/imgproc.hpp>

#include "input/ImageDecoding.hpp"
#include "mask/MaskDerivation.hpp"
#include "output/ErrorText.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr int kGreyChannels = 1;
constexpr int kColourChannels = 3;
constexpr int kColourAlphaChannels = 4;
constexpr int kAlphaChannel = 3;
constexpr double kOpaqueFrom = 128; // alpha at or above half is opaque
constexpr const char* kUnreadable = "cannot read the image (unknown format or damaged file)";

// Closes the descriptor on every way out.
class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path)
        : descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return descriptor; }

private:
    int descriptor;
};

// A folder reaches the loader only when it was named and gave no image.
std::string folderProblem(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::directory_iterator list(path, error);
    return error ? "cannot list the folder: " + errorText(error) : "a folder without image files";
}

// What is wrong with the opened path as an image file, or nothing.
std::string fileProblem(const std::filesystem::path& path, const OpenFile& file, off_t& size)
{
    if (file.fd() < 0)
        return "cannot open: " + errorText(errno);
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        return "cannot open: " + errorText(errno);
    if (S_ISDIR(status.st_mode))
        return folderProblem(path);
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    size = status.st_size;
    return {};
}

// Why a file gave no pixels; `tooLarge` says why more than `maxPixels` is refused.
std::string decodeProblem(const DecodedImage& decoded, std::int64_t maxPixels, const std::string& tooLarge)
{
    switch (decoded.outcome) {
    case DecodeOutcome::Decoded:
        return {};
    case DecodeOutcome::TooLarge:
        return tooLarge.empty()
                   ? "image too large: " + std::to_string(decoded.width) + " x " + std::to_string(decoded.height) +
                         " pixels, more than the limit of " + std::to_string(maxPixels) + " (--max-pixels)"
                   : tooLarge;
    case DecodeOutcome::NotEightBit:
        return "not an 8-bit image";
    case DecodeOutcome::Damaged:
        return "cannot read the image (damaged file: its data is broken or cut short)";
    case DecodeOutcome::OutOfMemory:
        return "not enough memory to decode the image";
    default:
        return kUnreadable;
    }
}

cv::Mat toGrey(const cv::Mat& image)
{
    cv::Mat grey;
    switch (image.channels()) {
    case kGreyChannels:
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
        if (2 * seen > opaque)
            return static_cast<uchar>(level);
    }
    return 0;
}

LoadedImage loadLimited(const std::filesystem::path& path, std::int64_t maxPixels, const std::string& tooLarge)
{
    const OpenFile file(path);
    off_t fileSize = 0;
    std::string problem = fileProblem(path, file, fileSize);
    if (!problem.empty())
        return {{}, problem, {}};
    const DecodedImage decoded = decodeImage(file.fd(), fileSize, maxPixels);
    problem = decodeProblem(decoded, maxPixels, tooLarge);
    if (!problem.empty())
        return {{}, problem, {}};
    try {
        return greyPixels(decoded.pixels);
    } catch (const std::exception&) {
        return {{}, decodeProblem(undecoded(DecodeOutcome::OutOfMemory), maxPixels, tooLarge), {}};
    }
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

LoadedImage loadGreyImage(const std::filesystem::path& path, std::int64_t maxPixels)
{
    return loadLimited(path, maxPixels, {});
}

LoadedImage loadMask(const std::filesystem::path& path, cv::Size expected)
{
    const std::string name = "mask " + pathText(path) + ": ";
    constexpr const char* kOtherSize = "size differs from the image";
    // A mask is never decoded beyond the image's own size.
    LoadedImage mask = loadLimited(path, static_cast<std::int64_t>(expected.area()), kOtherSize);
    if (!mask.error.empty())
        return {{}, name + mask.error, {}};
    if (mask.pixels.size() != expected)
        return {{}, name + kOtherSize, {}};
    return {maskPixels(mask), {}, {}};
}

cv::Mat maskPixels(const LoadedImage& mask)
{
    cv::Mat binary;
    cv::compare(mask.pixels, 0, binary, cv::CMP_GT);
    if (!mask.transparent.empty())
        binary.setTo(0, mask.transparent);
    return binary;
}

cv::Mat chromosomeMask(const LoadedImage& image, cv::Mat mask, bool brightOnDark)
{
    if (mask.empty())
        mask = deriveMask(image.pixels, brightOnDark);
    // Transparent pixels are background, whatever their grey.
    if (!image.transparent.empty())
        mask.setTo(0, image.transparent);
    return mask;
}

} // namespace chromosome_analyze
