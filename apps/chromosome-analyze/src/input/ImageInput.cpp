/*
 * Turns an image path into grey pixels or a mask, or into a text that says why it could not. Both
 * entry points go through loadLimited, which opens the file once, checks the open descriptor,
 * decodes from it and converts to grey; the first step that finds a problem ends the load.
 * Problems travel as strings, where an empty one means carry on. loadMask adds the comparison with
 * the image's size and puts the mask's name in front of the error.
 */
#include "input/ImageInput.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <analysis/Analysis.hpp>

#include "input/ImageDecoding.hpp"
#include "output/ErrorText.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr const char* kUnreadable = "cannot read the image (unknown format or damaged file)";

// Closes the descriptor on every way out.
class OpenFile {
public:
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; fileProblem then
    // turns the pipe away as not a regular file.
    explicit OpenFile(const std::filesystem::path& path)
        : descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // A copy would close the same descriptor number twice, the second time perhaps on a file
    // opened since.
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
    // errno still holds the failure of open() here, so nothing that may change it belongs between
    // the constructor and this test.
    if (file.fd() < 0)
        return "cannot open: " + errorText(errno);
    struct stat status {};
    // Asks the descriptor, not the path, so the file checked is the one decoded even if the path
    // is replaced meanwhile.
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
    case DecodeOutcome::Stopped:
        return kStoppedError;
    default:
        return kUnreadable;
    }
}

LoadedImage loadLimited(const std::filesystem::path& path, std::int64_t maxPixels, const std::string& tooLarge,
                        StopFlag stop)
{
    const OpenFile file(path);
    off_t fileSize = 0;
    std::string problem = fileProblem(path, file, fileSize);
    if (!problem.empty())
        return {{}, problem, {}};
    const DecodedImage decoded = decodeImage(file.fd(), fileSize, maxPixels, stop);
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

LoadedImage loadGreyImage(const std::filesystem::path& path, std::int64_t maxPixels, StopFlag stop)
{
    return loadLimited(path, maxPixels, {}, stop);
}

LoadedImage loadMask(const std::filesystem::path& path, cv::Size expected, StopFlag stop)
{
    const std::string name = "mask " + pathText(path) + ": ";
    constexpr const char* kOtherSize = "size differs from the image";
    // A mask is never decoded beyond the image's own size.
    LoadedImage mask = loadLimited(path, static_cast<std::int64_t>(expected.area()), kOtherSize, stop);
    if (!mask.error.empty())
        return {{}, name + mask.error, {}};
    // The pixel limit only catches masks with more pixels than the image. For a 100 x 50 image the
    // limit is 5000: a 100 x 60 mask is over it, while a 50 x 100 mask has exactly 5000 pixels and
    // is caught here.
    if (mask.pixels.size() != expected)
        return {{}, name + kOtherSize, {}};
    return {maskPixels(mask), {}, {}};
}

} // namespace chromosome_analyze
