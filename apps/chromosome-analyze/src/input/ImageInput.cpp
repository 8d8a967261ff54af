#include "input/ImageInput.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>

#include "input/ImageHeader.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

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

} // namespace chromosome_analyze
