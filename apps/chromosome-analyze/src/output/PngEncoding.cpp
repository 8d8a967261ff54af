#include "output/PngEncoding.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <libdeflate.h>

namespace chromosome_analyze {

namespace {

constexpr std::array<uchar, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uchar kBitDepth = 8;
constexpr uchar kGrey = 0;
constexpr uchar kRgb = 2;
constexpr uchar kRgbAlpha = 6;
constexpr uchar kNoFilter = 0;
constexpr int kNotPng = -1;
// Length, type and CRC around every chunk's data.
constexpr std::size_t kChunkFrame = 12;
constexpr std::size_t kHeaderData = 13;
constexpr std::size_t kCrcSize = 4;

int colourType(int channels)
{
    switch (channels) {
    case 1:
        return kGrey;
    case 3:
        return kRgb;
    case 4:
        return kRgbAlpha;
    default:
        return kNotPng;
    }
}

void putBigEndian(uchar* at, std::uint32_t value)
{
    at[0] = static_cast<uchar>(value >> 24);
    at[1] = static_cast<uchar>(value >> 16);
    at[2] = static_cast<uchar>(value >> 8);
    at[3] = static_cast<uchar>(value);
}

// Writes the frame of a chunk whose `size` bytes of data follow `chunk + 8` already: length, type
// and CRC. Returns the end of the chunk.
uchar* frameChunk(uchar* chunk, const char (&type)[5], std::size_t size)
{
    putBigEndian(chunk, static_cast<std::uint32_t>(size));
    std::memcpy(chunk + 4, type, 4);
    const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, chunk + 4, size + 4));
    putBigEndian(chunk + 8 + size, crc);
    return chunk + kChunkFrame + size;
}

// The rows as PNG stores them: a filter byte each, then the pixels in RGB(A) order.
std::vector<uchar> unfilteredRows(const cv::Mat& picture)
{
    const int channels = picture.channels();
    const std::size_t rowBytes = static_cast<std::size_t>(picture.cols) * static_cast<std::size_t>(channels);
    std::vector<uchar> rows(static_cast<std::size_t>(picture.rows) * (rowBytes + 1));
    uchar* out = rows.data();
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* in = picture.ptr<uchar>(y);
        *out++ = kNoFilter;
        if (channels == 1) {
            std::memcpy(out, in, rowBytes);
            out += rowBytes;
            continue;
        }
        for (int x = 0; x < picture.cols; ++x, in += channels) {
            *out++ = in[2];
            *out++ = in[1];
            *out++ = in[0];
            if (channels == 4)
                *out++ = in[3];
        }
    }
    return rows;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// The whole file in one buffer: the stream is compressed into its place in the IDAT chunk. The
// buffer has room for the worst case but is left uninitialised, so only the pages the file
// fills become resident.
class PngBuffer {
public:
    explicit PngBuffer(std::size_t maxStream) : bytes_(new uchar[kStreamAt + maxStream + kAfterStream]) {}

    uchar* stream() { return bytes_.get() + kStreamAt; }

    // The file around a stream of `streamSize` bytes.
    std::vector<uchar> file(const cv::Mat& picture, uchar type, std::size_t streamSize)
    {
        uchar* at = std::copy(kSignature.begin(), kSignature.end(), bytes_.get());
        putBigEndian(at + 8, static_cast<std::uint32_t>(picture.cols));
        putBigEndian(at + 12, static_cast<std::uint32_t>(picture.rows));
        const uchar rest[] = {kBitDepth, type, 0, 0, 0}; // deflate, adaptive filtering, no interlace
        std::memcpy(at + 16, rest, sizeof rest);
        at = frameChunk(at, "IHDR", kHeaderData);
        at = frameChunk(at, "IDAT", streamSize);
        at = frameChunk(at, "IEND", 0);
        return std::vector<uchar>(bytes_.get(), at);
    }

private:
    // Signature, header chunk, the data chunk's length and type; after the stream its CRC and the
    // end chunk.
    static constexpr std::size_t kStreamAt = kSignature.size() + kChunkFrame + kHeaderData + kChunkFrame - kCrcSize;
    static constexpr std::size_t kAfterStream = kCrcSize + kChunkFrame;

    std::unique_ptr<uchar[]> bytes_;
};

std::vector<uchar> encodeRows(const cv::Mat& picture, uchar type, int level)
{
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
    if (!compressor)
        return {};
    std::vector<uchar> rows = unfilteredRows(picture);
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size());
    PngBuffer png(bound);
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), png.stream(), bound);
    rows = {};
    if (size == 0)
        return {};
    return png.file(picture, type, size);
}

} // namespace

std::vector<uchar> encodePng(const cv::Mat& picture, int level)
{
    const int type = colourType(picture.channels());
    if (picture.empty() || picture.depth() != CV_8U || type == kNotPng || level < kMinPngLevel || level > kMaxPngLevel)
        return {};
    try {
        return encodeRows(picture, static_cast<uchar>(type), level);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace chromosome_analyze
