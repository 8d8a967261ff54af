/*
 * Decodes the six PNM formats, P1 to P6, without a library. decodePnm parses the header, then
 * checks pixel count, sample depth and file size in that order before it allocates, and
 * readSamples fills the matrix row by row from where the header ended. The helpers share the
 * position in `file`: each must leave it exactly at the next unread byte, which is why they push
 * back what they read too far. Text and binary samples take separate paths that end in the same
 * layout, grey or BGR.
 */
#include "input/PnmDecoding.hpp"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace chromosome_analyze {

namespace {

constexpr std::uint64_t kLargestField = 0xFFFFFFFF;
constexpr std::uint64_t kLargestEightBitValue = 255;
constexpr int kBitsPerByte = 8;

enum class Kind { Bitmap, Grey, Colour };

struct PnmHeader {
    Kind kind = Kind::Grey;
    bool binary = true;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t maxValue = 1;
};

// Skips blanks and '#' comments; the next byte is left unread.
bool skipBlanks(std::FILE* file)
{
    int byte = std::fgetc(file);
    while (byte != EOF && (std::isspace(byte) || byte == '#')) {
        if (byte == '#')
            while (byte != EOF && byte != '\n' && byte != '\r')
                byte = std::fgetc(file);
        byte = std::fgetc(file);
    }
    // At most one byte is pushed back at a time, which is all that ungetc guarantees. End of file
    // counts as failure, as the callers need another byte.
    return byte != EOF && std::ungetc(byte, file) != EOF;
}

// A decimal field of at most 32 bits, after blanks and comments.
std::optional<std::uint64_t> readNumber(std::FILE* file)
{
    if (!skipBlanks(file))
        return std::nullopt;
    std::uint64_t value = 0;
    int digits = 0;
    int byte = std::fgetc(file);
    for (; byte != EOF && std::isdigit(byte); byte = std::fgetc(file), ++digits) {
        value = value * 10 + static_cast<std::uint64_t>(byte - '0');
        // Tested after each digit, so `value` is below 2^32 before the next multiplication and
        // cannot overflow 64 bits. 4294967295 passes; 4294967296 is refused at its last digit.
        if (value > kLargestField)
            return std::nullopt;
    }
    // The byte that ended the number goes back: in a binary header it is the single blank that
    // readHeader takes before the samples. Skipping more there would swallow samples that happen
    // to look like blanks.
    if (byte != EOF)
        std::ungetc(byte, file);
    return digits > 0 ? std::optional<std::uint64_t>(value) : std::nullopt;
}

std::optional<PnmHeader> readHeader(std::FILE* file)
{
    const int magic = std::fgetc(file);
    const int type = std::fgetc(file);
    if (magic != 'P' || type < '1' || type > '6')
        return std::nullopt;
    PnmHeader header;
    const int number = type - '0';
    // The types 1 to 3 are text and 4 to 6 binary, each in the order bitmap, grey, colour. P5
    // gives 5 > 3, binary, and 5 % 3 = 2, grey; P6 gives 6 % 3 = 0, colour.
    header.binary = number > 3;
    header.kind = number % 3 == 1 ? Kind::Bitmap : number % 3 == 2 ? Kind::Grey : Kind::Colour;
    const std::optional<std::uint64_t> width = readNumber(file);
    const std::optional<std::uint64_t> height = readNumber(file);
    const std::optional<std::uint64_t> maxValue = header.kind == Kind::Bitmap ? 1 : readNumber(file);
    if (!width || !height || !maxValue || *maxValue == 0)
        return std::nullopt;
    header.width = *width;
    header.height = *height;
    header.maxValue = *maxValue;
    // One blank ends a binary header; a bitmap's text samples follow without one.
    if (header.binary && !std::isspace(std::fgetc(file)))
        return std::nullopt;
    return header;
}

int channelsOf(const PnmHeader& header) { return header.kind == Kind::Colour ? 3 : 1; }

// The fewest bytes the samples take, to refuse a header that claims more than the file holds.
std::uint64_t leastSampleBytes(const PnmHeader& header)
{
    // Call this only after refusedSize: two 32-bit sides times three channels could wrap around 64
    // bits.
    const std::uint64_t samples = header.width * header.height * static_cast<std::uint64_t>(channelsOf(header));
    // Packed rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes, so 3 rows take
    // 6.
    if (header.kind == Kind::Bitmap && header.binary)
        return (header.width + kBitsPerByte - 1) / kBitsPerByte * header.height;
    return samples; // one byte each in binary, at least one digit each in text
}

// Text samples above the maximum are clamped to it.
bool readTextSamples(std::FILE* file, const PnmHeader& header, uchar* to, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (header.kind == Kind::Bitmap) {
            if (!skipBlanks(file))
                return false;
            // Each digit is a sample of its own, so "0110" needs no blanks and gives 255, 0, 0,
            // 255.
            to[i] = std::fgetc(file) == '0' ? 255 : 0;
            continue;
        }
        const std::optional<std::uint64_t> value = readNumber(file);
        if (!value)
            return false;
        // Fits a byte because decodePnm has already refused a maximum above 255.
        to[i] = static_cast<uchar>(std::min(*value, header.maxValue));
    }
    return true;
}

bool readBinaryRow(std::FILE* file, const PnmHeader& header, uchar* to, std::vector<unsigned char>& row)
{
    if (std::fread(row.data(), 1, row.size(), file) != row.size())
        return false;
    const int channels = channelsOf(header);
    for (std::uint64_t x = 0; x < header.width; ++x) {
        if (header.kind == Kind::Bitmap) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 7 - 2 =
            // 5. A set bit is black, and padding bits past the width are never looked at.
            const int bit = (row[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1;
            to[x] = bit != 0 ? 0 : 255;
        } else if (channels == 3) {
            // Stored RGB, given BGR.
            to[3 * x] = row[3 * x + 2];
            to[3 * x + 1] = row[3 * x + 1];
            to[3 * x + 2] = row[3 * x];
        } else {
            to[x] = row[x];
        }
    }
    return true;
}

PixelsRead readSamples(std::FILE* file, const PnmHeader& header, cv::Mat& pixels, StopFlag stop)
{
    const int channels = channelsOf(header);
    const std::size_t rowBytes =
        header.kind == Kind::Bitmap ? (header.width + kBitsPerByte - 1) / kBitsPerByte : header.width * channels;
    // readBinaryRow reads exactly as many bytes as this buffer holds, so its size must be one
    // stored row; text needs no buffer.
    std::vector<unsigned char> row(header.binary ? rowBytes : 0);
    for (int y = 0; y < pixels.rows; ++y) {
        if (stopAsked(stop))
            return PixelsRead::Stopped;
        uchar* to = pixels.ptr(y);
        if (header.binary ? !readBinaryRow(file, header, to, row)
                          : !readTextSamples(file, header, to, header.width * channels))
            return PixelsRead::Damaged;
        // Text colour arrives as RGB and is swapped here; readBinaryRow has already swapped its
        // own rows.
        if (!header.binary && header.kind == Kind::Colour)
            for (int x = 0; x < pixels.cols; ++x)
                std::swap(to[3 * x], to[3 * x + 2]);
    }
    return PixelsRead::All;
}

} // namespace

DecodedImage decodePnm(std::FILE* file, std::int64_t fileSize, std::int64_t maxPixels, StopFlag stop)
{
    const std::optional<PnmHeader> header = readHeader(file);
    if (!header)
        return undecoded(DecodeOutcome::Unreadable);
    if (const std::optional<DecodedImage> refused = refusedSize(header->width, header->height, maxPixels))
        return *refused;
    if (header->maxValue > kLargestEightBitValue)
        return undecoded(DecodeOutcome::NotEightBit, header->width, header->height);
    // A cheap lower bound, taken before allocation. The file size includes the header, so a file
    // cut slightly short can pass and then fails as Damaged while its samples are read.
    if (leastSampleBytes(*header) > static_cast<std::uint64_t>(fileSize))
        return undecoded(DecodeOutcome::Damaged, header->width, header->height);
    DecodedImage decoded{{}, DecodeOutcome::Decoded, static_cast<std::int64_t>(header->width),
                         static_cast<std::int64_t>(header->height)};
    try {
        decoded.pixels.create(static_cast<int>(header->height), static_cast<int>(header->width),
                              CV_MAKETYPE(CV_8U, channelsOf(*header)));
    } catch (const std::exception&) {
        return undecoded(DecodeOutcome::OutOfMemory, header->width, header->height);
    }
    const PixelsRead read = readSamples(file, *header, decoded.pixels, stop);
    return afterReading(read, std::move(decoded));
}

} // namespace chromosome_analyze
