/*
 * Picks a decoder from the first bytes of an open file, not from its name. formatOf peeks at the
 * signature without moving the file position. TIFF is decoded from the descriptor itself, while
 * the other formats get a FileStream, whose lifetime covers the decoder call. Unknown signatures
 * and streams that cannot be opened both end as Unreadable.
 */
#include "input/ImageDecoding.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include <unistd.h>

#include "input/BmpDecoding.hpp"
#include "input/JpegDecoding.hpp"
#include "input/PngDecoding.hpp"
#include "input/PnmDecoding.hpp"
#include "input/TiffDecoding.hpp"

namespace chromosome_analyze {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<unsigned char, 2> kJpegSignature{0xFF, 0xD8};
constexpr std::array<unsigned char, 4> kLittleTiffSignature{'I', 'I', 42, 0};
constexpr std::array<unsigned char, 4> kBigTiffSignature{'M', 'M', 0, 42};
constexpr std::array<unsigned char, 2> kBmpSignature{'B', 'M'};

enum class Format { Png, Jpeg, Tiff, Bmp, Pnm, Other };

template <std::size_t N>
bool startsWith(const std::array<unsigned char, 8>& start, const std::array<unsigned char, N>& signature)
{
    return std::equal(signature.begin(), signature.end(), start.begin());
}

Format formatOf(int descriptor)
{
    // Zero-filled, so bytes missing from a very short file compare as zeros.
    std::array<unsigned char, 8> start{};
    // Two bytes are enough for the shortest signatures; a failed read returns -1 and lands here
    // too.
    if (::pread(descriptor, start.data(), start.size(), 0) < static_cast<ssize_t>(kJpegSignature.size()))
        return Format::Other;
    if (startsWith(start, kPngSignature))
        return Format::Png;
    if (startsWith(start, kJpegSignature))
        return Format::Jpeg;
    if (startsWith(start, kLittleTiffSignature) || startsWith(start, kBigTiffSignature))
        return Format::Tiff;
    if (startsWith(start, kBmpSignature))
        return Format::Bmp;
    if (start[0] == 'P' && start[1] >= '1' && start[1] <= '6')
        return Format::Pnm;
    return Format::Other;
}

// A stream of its own over the file from its first byte, closed on every way out.
class FileStream {
public:
    // fclose closes the descriptor under a stream, so the stream gets a duplicate and the caller's
    // stays open. Both share one file position, so the rewind moves the caller's as well.
    explicit FileStream(int descriptor)
    {
        const int own = ::dup(descriptor);
        if (own >= 0 && ::lseek(own, 0, SEEK_SET) == 0)
            stream = ::fdopen(own, "rb");
        // Without a stream nothing else owns the duplicate, so it is closed here.
        if (stream == nullptr && own >= 0)
            ::close(own);
    }
    ~FileStream()
    {
        if (stream != nullptr)
            std::fclose(stream);
    }
    // A copy would close the same stream twice.
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::FILE* stream = nullptr;
};

} // namespace

DecodedImage decodeImage(int descriptor, std::int64_t fileSize, std::int64_t maxPixels, StopFlag stop)
{
    const Format format = formatOf(descriptor);
    if (format == Format::Other)
        return undecoded(DecodeOutcome::Unreadable);
    // Handled before the stream is made, as this decoder takes the descriptor.
    if (format == Format::Tiff)
        return decodeTiff(descriptor, maxPixels, stop);
    const FileStream file(descriptor);
    if (file.stream == nullptr)
        return undecoded(DecodeOutcome::Unreadable);
    switch (format) {
    case Format::Png:
        return decodePng(file.stream, maxPixels, stop);
    case Format::Jpeg:
        return decodeJpeg(file.stream, maxPixels, stop);
    case Format::Bmp:
        return decodeBmp(file.stream, fileSize, maxPixels, stop);
    // Only Pnm gets this far, since Other and Tiff have already returned.
    default:
        return decodePnm(file.stream, fileSize, maxPixels, stop);
    }
}

} // namespace chromosome_analyze
