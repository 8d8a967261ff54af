/*
 * Decodes uncompressed bitmaps from an open stream into an OpenCV matrix. readHeader gathers size,
 * depth, pixel offset and palette into one BmpHeader, reading strictly forward, so the stream must
 * stand at the file's first byte. decodeBmp then checks the size and the extent of the rows before
 * allocating the image, seeks to the pixels and passes one stored row at a time to decodeRow. A
 * failed step returns a result without pixels that says why.
 */
#include "input/BmpDecoding.hpp"

#include <array>
#include <vector>

namespace chromosome_analyze {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kLargestHeaderSize = 124;
constexpr std::uint32_t kUncompressed = 0;
constexpr int kRowAlignmentBits = 32;
constexpr int kBitsPerByte = 8;

// Starts at the last, most significant byte, so the result does not depend on the machine's byte
// order: 0x36 0x04 gives 0x0436, or 1078. Four bytes is the most that fits.
std::uint32_t littleEndian(const unsigned char* bytes, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << kBitsPerByte | bytes[i];
    return value;
}

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top-down
    int bitsPerPixel = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t pixelsAt = 0;
    std::vector<cv::Vec3b> palette;
};

// A short read counts as failure, so callers never use a partly filled buffer.
bool readBytes(std::FILE* file, unsigned char* into, std::size_t size)
{
    return std::fread(into, 1, size, file) == size;
}

// Palette entries are BGR plus a pad byte, without the pad in the old core header.
bool readPalette(std::FILE* file, BmpHeader& header, std::uint32_t headerSize, std::uint32_t coloursUsed)
{
    // Deeper pixels hold their colours directly and need no palette.
    if (header.bitsPerPixel > kBitsPerByte)
        return true;
    // Zero means a full palette, and a count too large for the depth is cut to it: at 4 bits, both
    // 0 and 300 give 16 entries.
    const std::uint32_t entries = coloursUsed == 0 || coloursUsed > (1U << header.bitsPerPixel)
                                      ? 1U << header.bitsPerPixel
                                      : coloursUsed;
    const std::size_t entrySize = headerSize == kCoreHeaderSize ? 3 : 4;
    // The table covers each index the depth can express, not just the entries stored, so decodeRow
    // can look up without a range check. Entries the file leaves out stay black.
    header.palette.assign(std::size_t{1} << header.bitsPerPixel, cv::Vec3b(0, 0, 0));
    std::array<unsigned char, 4> entry{};
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (!readBytes(file, entry.data(), entrySize))
            return false;
        header.palette[i] = cv::Vec3b(entry[0], entry[1], entry[2]);
    }
    return true;
}

bool readHeader(std::FILE* file, BmpHeader& header)
{
    std::array<unsigned char, kFileHeaderSize + kLargestHeaderSize> bytes{};
    // The four bytes after the file header give the info header's own size, which decides how much
    // more to read.
    if (!readBytes(file, bytes.data(), kFileHeaderSize + 4))
        return false;
    const std::uint32_t headerSize = littleEndian(&bytes[kFileHeaderSize], 4);
    // The upper limit also keeps the next read inside `bytes`, which has room for the largest
    // header accepted.
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > kLargestHeaderSize))
        return false;
    unsigned char* info = &bytes[kFileHeaderSize];
    if (!readBytes(file, info + 4, headerSize - 4))
        return false;
    header.pixelsAt = littleEndian(&bytes[10], 4);
    std::uint32_t coloursUsed = 0;
    // The core header has unsigned 16-bit sizes and no compression or colour count, so those two
    // keep their defaults: uncompressed, full palette.
    if (headerSize == kCoreHeaderSize) {
        header.width = littleEndian(info + 4, 2);
        header.height = littleEndian(info + 6, 2);
        header.bitsPerPixel = static_cast<int>(littleEndian(info + 10, 2));
    } else {
        // The signed cast keeps a negative height, which marks top-down rows, from turning into a
        // huge positive one.
        header.width = static_cast<std::int32_t>(littleEndian(info + 4, 4));
        header.height = static_cast<std::int32_t>(littleEndian(info + 8, 4));
        header.bitsPerPixel = static_cast<int>(littleEndian(info + 14, 2));
        header.compression = littleEndian(info + 16, 4);
        coloursUsed = littleEndian(info + 32, 4);
    }
    const int bits = header.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    // The stream now stands just past the info header, where the palette begins.
    return readPalette(file, header, headerSize, coloursUsed);
}

// Black filler entries count as grey, so a short grey palette still gives a one-channel image.
bool isGreyPalette(const std::vector<cv::Vec3b>& palette)
{
    for (const cv::Vec3b& colour : palette)
        if (colour[0] != colour[1] || colour[1] != colour[2])
            return false;
    return true;
}

// `to` needs one byte per pixel when `grey`, else three. At 32 bits the fourth byte of each pixel
// is skipped.
void decodeRow(const unsigned char* row, const BmpHeader& header, bool grey, uchar* to, int width)
{
    const int bits = header.bitsPerPixel;
    for (int x = 0; x < width; ++x) {
        if (bits > kBitsPerByte) {
            const unsigned char* pixel = row + x * (bits / kBitsPerByte);
            to[3 * x] = pixel[0];
            to[3 * x + 1] = pixel[1];
            to[3 * x + 2] = pixel[2];
            continue;
        }
        // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 8 - 4 - 4 = 0, so the low half of that byte is the index.
        const int bit = x * bits;
        const int shift = kBitsPerByte - bits - bit % kBitsPerByte;
        const unsigned index = (row[bit / kBitsPerByte] >> shift) & ((1U << bits) - 1);
        const cv::Vec3b& colour = header.palette[index];
        if (grey) {
            to[x] = colour[0];
        } else {
            to[3 * x] = colour[0];
            to[3 * x + 1] = colour[1];
            to[3 * x + 2] = colour[2];
        }
    }
}

} // namespace

DecodedImage decodeBmp(std::FILE* file, std::int64_t fileSize, std::int64_t maxPixels, StopFlag stop)
{
    BmpHeader header;
    if (!readHeader(file, header) || header.compression != kUncompressed)
        return undecoded(DecodeOutcome::Unreadable);
    // A negative width becomes zero, which refusedSize turns into Unreadable; a negative height
    // only tells the row order.
    const std::uint64_t width = header.width < 0 ? 0 : static_cast<std::uint64_t>(header.width);
    const std::uint64_t height = static_cast<std::uint64_t>(header.height < 0 ? -header.height : header.height);
    if (const std::optional<DecodedImage> refused = refusedSize(width, height, maxPixels))
        return *refused;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, rounded up to 4
    // words, or 16 bytes.
    const std::uint64_t stride =
        (width * static_cast<std::uint64_t>(header.bitsPerPixel) + kRowAlignmentBits - 1) / kRowAlignmentBits * 4;
    // The offset is compared first so that the unsigned subtraction after it cannot wrap around.
    if (header.pixelsAt > static_cast<std::uint64_t>(fileSize) ||
        stride * height > static_cast<std::uint64_t>(fileSize) - header.pixelsAt)
        return undecoded(DecodeOutcome::Damaged, width, height);
    const bool grey = header.bitsPerPixel <= kBitsPerByte && isGreyPalette(header.palette);
    DecodedImage decoded{{}, DecodeOutcome::Decoded, static_cast<std::int64_t>(width), static_cast<std::int64_t>(height)};
    std::vector<unsigned char> row(stride);
    try {
        decoded.pixels.create(static_cast<int>(height), static_cast<int>(width), grey ? CV_8UC1 : CV_8UC3);
    } catch (const std::exception&) {
        return undecoded(DecodeOutcome::OutOfMemory, width, height);
    }
    if (std::fseek(file, static_cast<long>(header.pixelsAt), SEEK_SET) != 0)
        return undecoded(DecodeOutcome::Damaged, width, height);
    for (std::uint64_t stored = 0; stored < height; ++stored) {
        if (stopAsked(stop))
            return undecoded(DecodeOutcome::Stopped, width, height);
        if (!readBytes(file, row.data(), row.size()))
            return undecoded(DecodeOutcome::Damaged, width, height);
        // Bottom-up files store the last row first: with height 3, stored row 0 goes to y = 2.
        const std::uint64_t y = header.height < 0 ? stored : height - 1 - stored;
        decodeRow(row.data(), header, grey, decoded.pixels.ptr(static_cast<int>(y)), static_cast<int>(width));
    }
    return decoded;
}

} // namespace chromosome_analyze
