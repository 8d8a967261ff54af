#include "output/PngEncoding.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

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

std::size_t rowBytes(const cv::Mat& picture)
{
    return static_cast<std::size_t>(picture.cols) * static_cast<std::size_t>(picture.channels());
}

// The rows as PNG stores them: a filter byte each, then the pixels in RGB(A) order.
std::vector<uchar> unfilteredRows(const cv::Mat& picture)
{
    const int channels = picture.channels();
    const std::size_t bytes = rowBytes(picture);
    std::vector<uchar> rows(static_cast<std::size_t>(picture.rows) * (bytes + 1));
    uchar* out = rows.data();
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* in = picture.ptr<uchar>(y);
        *out++ = kNoFilter;
        if (channels == 1) {
            std::memcpy(out, in, bytes);
            out += bytes;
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

// Whether `picture` lies in memory as pngRowCanvas lays it out (a byte before every row, no
// gap) and no other header shares its pixels.
bool liesAsPngRows(const cv::Mat& picture)
{
    const std::size_t bytes = rowBytes(picture);
    return !picture.empty() && picture.u != nullptr && picture.u->refcount == 1 && picture.step[0] == bytes + 1 && picture.data == picture.datastart + 1 &&
           picture.dataend == picture.datastart + static_cast<std::size_t>(picture.rows) * (bytes + 1);
}

// Turns the rows of a picture laid out by pngRowCanvas into PNG's: filter bytes set, BGR(A)
// swapped to RGB(A). Returns the rows' bytes.
std::size_t makePngRowsInPlace(cv::Mat& picture)
{
    const int channels = picture.channels();
    for (int y = 0; y < picture.rows; ++y) {
        uchar* row = picture.ptr<uchar>(y);
        row[-1] = kNoFilter;
        if (channels == 1)
            continue;
        for (int x = 0; x < picture.cols; ++x, row += channels)
            std::swap(row[0], row[2]);
    }
    return static_cast<std::size_t>(picture.rows) * (rowBytes(picture) + 1);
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
    std::vector<uchar> file(cv::Size picture, uchar type, std::size_t streamSize)
    {
        uchar* at = std::copy(kSignature.begin(), kSignature.end(), bytes_.get());
        putBigEndian(at + 8, static_cast<std::uint32_t>(picture.width));
        putBigEndian(at + 12, static_cast<std::uint32_t>(picture.height));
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

// The file of a picture of `picture` pixels whose PNG rows are the `size` bytes at `rows`;
// `release` frees the rows once compressed, before the file is assembled.
template <typename Release>
std::vector<uchar> encodeRows(cv::Size picture, uchar type, int level, const uchar* rows, std::size_t size,
                              Release release)
{
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
    if (!compressor)
        return {};
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size);
    PngBuffer png(bound);
    const std::size_t streamSize = libdeflate_zlib_compress(compressor.get(), rows, size, png.stream(), bound);
    release();
    if (streamSize == 0)
        return {};
    return png.file(picture, type, streamSize);
}

int encodableType(const cv::Mat& picture, int level)
{
    const int type = colourType(picture.channels());
    if (picture.empty() || picture.depth() != CV_8U || level < kMinPngLevel || level > kMaxPngLevel)
        return kNotPng;
    return type;
}

} // namespace

std::vector<uchar> encodePng(const cv::Mat& picture, int level)
{
    const int type = encodableType(picture, level);
    if (type == kNotPng)
        return {};
    try {
        std::vector<uchar> rows = unfilteredRows(picture);
        return encodeRows(picture.size(), static_cast<uchar>(type), level, rows.data(), rows.size(), [&] { rows = {}; });
    } catch (const std::bad_alloc&) {
        return {};
    }
}

cv::Mat pngRowCanvas(cv::Size size, int type)
{
    const int channels = CV_MAT_CN(type);
    const cv::Mat rows(size.height, size.width * channels + 1, CV_8UC1);
    return rows.colRange(1, rows.cols).reshape(channels);
}

std::vector<uchar> encodeSpentPng(cv::Mat& picture, int level)
{
    if (!liesAsPngRows(picture))
        return encodePng(picture, level);
    const int type = encodableType(picture, level);
    if (type == kNotPng)
        return {};
    try {
        const std::size_t size = makePngRowsInPlace(picture);
        return encodeRows(picture.size(), static_cast<uchar>(type), level, picture.datastart, size,
                          [&] { picture.release(); });
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace chromosome_analyze
