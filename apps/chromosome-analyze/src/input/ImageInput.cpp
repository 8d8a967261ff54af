#include "input/ImageInput.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "input/ImageHeader.hpp"
#include "mask/MaskDerivation.hpp"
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

    bool readAt(std::uint64_t offset, std::size_t size, unsigned char* into) const
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(descriptor, into + done, size - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int descriptor;
};

std::string lowerFirst(std::string text)
{
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string systemError(int error) { return lowerFirst(std::strerror(error)); }

// A folder reaches the loader only when it was named and gave no image.
std::string folderProblem(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::directory_iterator list(path, error);
    return error ? "cannot list the folder: " + lowerFirst(error.message()) : "a folder without image files";
}

// What is wrong with the opened path as an image file, or nothing.
std::string fileProblem(const std::filesystem::path& path, const OpenFile& file, off_t& size)
{
    if (file.fd() < 0)
        return "cannot open: " + systemError(errno);
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        return "cannot open: " + systemError(errno);
    if (S_ISDIR(status.st_mode))
        return folderProblem(path);
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    size = status.st_size;
    return {};
}

// What is wrong with the declared size; `tooLarge` says why more than `maxPixels` is refused.
std::string sizeProblem(const OpenFile& file, std::int64_t maxPixels, const std::string& tooLarge)
{
    const std::optional<DeclaredSize> size = readDeclaredSize(
        [&](std::uint64_t offset, std::size_t count, unsigned char* into) { return file.readAt(offset, count, into); });
    if (!size)
        return kUnreadable;
    // Both sides are below 2^32, so the product fits.
    if (size->width * size->height > maxPixels)
        return tooLarge.empty()
                   ? "image too large: " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                         " pixels, more than the limit of " + std::to_string(maxPixels) + " (--max-pixels)"
                   : tooLarge;
    return {};
}

cv::Mat decode(const OpenFile& file, off_t size)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!file.readAt(0, bytes.size(), bytes.data()))
        return {};
    // Unchanged, so that a 16-bit or floating-point image is refused rather than scaled silently.
    return cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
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
    if (problem.empty())
        problem = sizeProblem(file, maxPixels, tooLarge);
    if (!problem.empty())
        return {{}, problem, {}};
    const cv::Mat image = decode(file, fileSize);
    if (image.empty())
        return {{}, kUnreadable, {}};
    return greyPixels(image);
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
