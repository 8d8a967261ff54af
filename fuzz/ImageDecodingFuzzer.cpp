// Feeds the image decoders files of any content and checks that the size they allocate for is
// the size they check: they decode within the pixel limit, report the size they decoded, and
// give 8-bit grey, BGR or BGRA pixels; or they refuse with no pixels at all. The first byte
// picks the limit, so that refusals are reached as often as decodings.
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "FuzzInput.hpp"
#include "input/ImageDecoding.hpp"

namespace {

using namespace chromosome_analyze;

// Small enough that no decoding takes long or much memory, large enough for every seed.
constexpr std::int64_t kLimits[] = {1, 16, 4096, 1 << 16, 1 << 20};

int fileHolding(const std::uint8_t* data, std::size_t size)
{
    const int descriptor = ::memfd_create("image", MFD_CLOEXEC);
    FUZZ_CHECK(descriptor >= 0, "no memory file");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(descriptor, data + done, size - done);
        FUZZ_CHECK(written > 0, "memory file not written");
        done += static_cast<std::size_t>(written);
    }
    return descriptor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::int64_t maxPixels = kLimits[data[0] % std::size(kLimits)];
    const int descriptor = fileHolding(data + 1, size - 1);
    const DecodedImage decoded = decodeImage(descriptor, static_cast<std::int64_t>(size - 1), maxPixels);
    ::close(descriptor);

    if (decoded.outcome != DecodeOutcome::Decoded) {
        FUZZ_CHECK(decoded.pixels.empty(), "a refusal with pixels");
        if (decoded.outcome == DecodeOutcome::TooLarge)
            FUZZ_CHECK(decoded.width > 0 && decoded.height > 0 &&
                           !withinPixelLimit(static_cast<std::uint64_t>(decoded.width),
                                             static_cast<std::uint64_t>(decoded.height), maxPixels),
                       "refused as too large within the limit");
        return 0;
    }
    const cv::Mat& pixels = decoded.pixels;
    FUZZ_CHECK(!pixels.empty() && pixels.depth() == CV_8U &&
                   (pixels.channels() == 1 || pixels.channels() == 3 || pixels.channels() == 4),
               "decoded pixels of another type");
    FUZZ_CHECK(pixels.cols == decoded.width && pixels.rows == decoded.height, "decoded another size than read");
    FUZZ_CHECK(static_cast<std::int64_t>(pixels.total()) <= maxPixels, "decoded past the pixel limit");
    return 0;
}
