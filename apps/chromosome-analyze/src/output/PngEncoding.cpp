#include "output/PngEncoding.hpp"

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
// Pictures of chromosomes shrink far more than this; a first output buffer of this share of the
// rows spares the worst-case bound's memory, which is asked for only when they do not fit.
constexpr std::size_t kFirstOutputShare = 4;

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

// Appends a chunk whose data `fill` writes into the `size` bytes it is given.
template <typename Fill>
void appendChunk(std::vector<uchar>& png, const char (&type)[5], std::size_t size, Fill fill)
{
    const std::size_t start = png.size();
    png.resize(start + kChunkFrame + size);
    uchar* chunk = png.data() + start;
    putBigEndian(chunk, static_cast<std::uint32_t>(size));
    std::memcpy(chunk + 4, type, 4);
    fill(chunk + 8);
    const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, chunk + 4, size + 4));
    putBigEndian(chunk + 8 + size, crc);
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

// The zlib stream of `rows`, empty when it cannot be made.
std::vector<uchar> compressed(const std::vector<uchar>& rows, int level)
{
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
    if (!compressor)
        return {};
    std::vector<uchar> stream(rows.size() / kFirstOutputShare + 1);
    std::size_t size = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), stream.data(), stream.size());
    if (size == 0) {
        stream.resize(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
        size = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), stream.data(), stream.size());
    }
    stream.resize(size);
    return stream;
}

std::vector<uchar> pngFile(const cv::Mat& picture, uchar type, const std::vector<uchar>& stream)
{
    std::vector<uchar> png(kSignature.begin(), kSignature.end());
    png.reserve(kSignature.size() + 3 * kChunkFrame + kHeaderData + stream.size());
    appendChunk(png, "IHDR", kHeaderData, [&](uchar* data) {
        putBigEndian(data, static_cast<std::uint32_t>(picture.cols));
        putBigEndian(data + 4, static_cast<std::uint32_t>(picture.rows));
        const uchar rest[] = {kBitDepth, type, 0, 0, 0}; // deflate, adaptive filtering, no interlace
        std::memcpy(data + 8, rest, sizeof rest);
    });
    appendChunk(png, "IDAT", stream.size(), [&](uchar* data) { std::memcpy(data, stream.data(), stream.size()); });
    appendChunk(png, "IEND", 0, [](uchar*) {});
    return png;
}

} // namespace

std::vector<uchar> encodePng(const cv::Mat& picture, int level)
{
    const int type = colourType(picture.channels());
    if (picture.empty() || picture.depth() != CV_8U || type == kNotPng || level < kMinPngLevel || level > kMaxPngLevel)
        return {};
    try {
        const std::vector<uchar> stream = compressed(unfilteredRows(picture), level);
        if (stream.empty())
            return {};
        return pngFile(picture, static_cast<uchar>(type), stream);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace chromosome_analyze
