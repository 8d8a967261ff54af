/*
 * Finds the declared size of an image by reading a few header bytes through a caller-supplied
 * function. readDeclaredSize matches the signature and hands over to one function per format. The
 * binary formats read their fields through a HeaderReader set to the right byte order, while
 * Netpbm is parsed as text byte by byte. A failed read anywhere gives no size, and the sizes found
 * are not checked against a limit or for zero.
 */
#include "input/ImageHeader.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <initializer_list>

namespace chromosome_analyze {

namespace {

enum class ByteOrder { Little, Big };

// Reads unsigned integers of 1 to 4 bytes; every read past the end of the file fails.
class HeaderReader {
public:
    // Keeps a reference to `readAt`, so the function must outlive the reader.
    HeaderReader(const ReadAt& readAt, ByteOrder order) : readAt(readAt), order(order) {}

    bool read(std::uint64_t offset, std::size_t size, std::uint32_t& value) const
    {
        std::array<unsigned char, sizeof(std::uint32_t)> bytes{};
        if (size > bytes.size() || !readAt(offset, size, bytes.data()))
            return false;
        value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // The most significant byte is taken first: index 0 upwards for big-endian, the last
            // index downwards for little-endian. Bytes 01 2C are 300 in big-endian and 11265 in
            // little-endian.
            const std::size_t index = order == ByteOrder::Big ? i : size - 1 - i;
            value = value << 8 | bytes[index];
        }
        return true;
    }

private:
    const ReadAt& readAt;
    ByteOrder order;
};

bool startsWith(const ReadAt& readAt, const std::initializer_list<unsigned char>& signature)
{
    std::array<unsigned char, 8> bytes{};
    // The length is checked first so that the read cannot overrun `bytes`; a file shorter than the
    // signature simply does not match.
    return signature.size() <= bytes.size() && readAt(0, signature.size(), bytes.data()) &&
           std::equal(signature.begin(), signature.end(), bytes.begin());
}

// Width and height as unsigned fields of `field` bytes at the two offsets.
std::optional<DeclaredSize> sizeAt(const HeaderReader& reader, std::uint64_t widthAt, std::uint64_t heightAt,
                                   std::size_t field)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!reader.read(widthAt, field, width) || !reader.read(heightAt, field, height))
        return std::nullopt;
    return DeclaredSize{width, height};
}

// The IHDR chunk comes first: width and height at bytes 16 and 20, big-endian.
std::optional<DeclaredSize> pngSize(const ReadAt& readAt)
{
    constexpr std::uint64_t kWidthOffset = 16;
    constexpr std::uint64_t kHeightOffset = 20;
    return sizeAt(HeaderReader(readAt, ByteOrder::Big), kWidthOffset, kHeightOffset, 4);
}

// The frame markers share their range with three others, which have to be left out: their segments
// hold no size, and reading one as a frame would return unrelated bytes.
bool isStartOfFrame(std::uint32_t marker)
{
    constexpr std::uint32_t kFirstFrame = 0xC0;
    constexpr std::uint32_t kLastFrame = 0xCF;
    constexpr std::uint32_t kHuffmanTables = 0xC4;
    constexpr std::uint32_t kExtension = 0xC8;
    constexpr std::uint32_t kArithmeticTables = 0xCC;
    return marker >= kFirstFrame && marker <= kLastFrame && marker != kHuffmanTables && marker != kExtension &&
           marker != kArithmeticTables;
}

// Markers without a length field: TEM, SOI and the restart markers.
bool standsAlone(std::uint32_t marker)
{
    return marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7);
}

// Walks the segments up to the first start-of-frame: precision, then height and width.
std::optional<DeclaredSize> jpegSize(const ReadAt& readAt)
{
    constexpr std::uint32_t kMarkerPrefix = 0xFF;
    constexpr std::uint32_t kStartOfScan = 0xDA;
    constexpr std::uint32_t kEndOfImage = 0xD9;
    const HeaderReader reader(readAt, ByteOrder::Big);
    // Skips the two-byte start-of-image marker already matched as the signature.
    std::uint64_t at = 2;
    while (true) {
        std::uint32_t prefix = 0;
        // Starting with the prefix value makes the loop below read at least one byte.
        std::uint32_t marker = kMarkerPrefix;
        if (!reader.read(at, 1, prefix) || prefix != kMarkerPrefix)
            return std::nullopt;
        while (marker == kMarkerPrefix) // fill bytes
            if (!reader.read(++at, 1, marker))
                return std::nullopt;
        // From here `at` points just past the marker, at the length field if it has one.
        ++at;
        // Compressed data follows a start of scan, so segments can no longer be walked; a frame
        // header has to come before it.
        if (marker == kStartOfScan || marker == kEndOfImage)
            return std::nullopt;
        if (standsAlone(marker))
            continue;
        std::uint32_t length = 0;
        if (!reader.read(at, 2, length))
            return std::nullopt;
        // The frame segment holds a 2-byte length, 1 byte of precision, then height and width,
        // hence offsets 3 and 5 with height first.
        if (isStartOfFrame(marker))
            return sizeAt(reader, at + 5, at + 3, 2);
        // The length counts its own two bytes but not the marker: a segment with its marker at 2
        // and length 16 has `at` = 4, so the next marker is at 20.
        at += length;
    }
}

// The first image file directory's ImageWidth and ImageLength entries, SHORT or LONG.
std::optional<DeclaredSize> tiffSize(const ReadAt& readAt, ByteOrder order)
{
    constexpr std::uint32_t kImageWidth = 256;
    constexpr std::uint32_t kImageLength = 257;
    constexpr std::uint32_t kShort = 3;
    constexpr std::uint32_t kLong = 4;
    constexpr std::uint64_t kEntrySize = 12;
    const HeaderReader reader(readAt, order);
    std::uint32_t directory = 0;
    std::uint32_t entries = 0;
    // Bytes 4 to 7 of the file point to the first directory, which opens with a 2-byte entry
    // count.
    if (!reader.read(4, 4, directory) || !reader.read(directory, 2, entries))
        return std::nullopt;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    // Stops as soon as both sizes are known, so later entries need not be readable.
    for (std::uint32_t i = 0; i < entries && !(width && height); ++i) {
        // Computed in 64 bits, so a directory offset near the 32-bit limit cannot wrap back into
        // the file.
        const std::uint64_t entry = std::uint64_t{directory} + 2 + i * kEntrySize;
        std::uint32_t tag = 0;
        std::uint32_t type = 0;
        std::uint32_t value = 0;
        if (!reader.read(entry, 2, tag) || !reader.read(entry + 2, 2, type))
            return std::nullopt;
        if ((tag != kImageWidth && tag != kImageLength) || (type != kShort && type != kLong))
            continue;
        // A SHORT sits in the first two bytes of the 4-byte value field. Reading all four from a
        // big-endian file would turn 300 into 300 * 65536.
        if (!reader.read(entry + 8, type == kShort ? 2 : 4, value))
            return std::nullopt;
        (tag == kImageWidth ? width : height) = value;
    }
    if (!width || !height)
        return std::nullopt;
    return DeclaredSize{*width, *height};
}

// BITMAPCOREHEADER (12 bytes) has 16-bit sizes; the later headers signed 32-bit ones, the
// height negative for a top-down bitmap.
std::optional<DeclaredSize> bmpSize(const ReadAt& readAt)
{
    constexpr std::uint64_t kHeaderSizeOffset = 14;
    constexpr std::uint64_t kWidthOffset = 18;
    constexpr std::uint32_t kCoreHeaderSize = 12;
    const HeaderReader reader(readAt, ByteOrder::Little);
    std::uint32_t headerSize = 0;
    if (!reader.read(kHeaderSizeOffset, 4, headerSize))
        return std::nullopt;
    // The field width also places the height, which directly follows the width: at byte 20 in the
    // core header, at 22 in the later ones.
    const std::size_t field = headerSize == kCoreHeaderSize ? 2 : 4;
    std::optional<DeclaredSize> size = sizeAt(reader, kWidthOffset, kWidthOffset + field, field);
    if (size && field == 4) {
        // sizeAt read the fields as unsigned, so the cast restores the sign first: 4294967196
        // becomes -100, then 100. llabs works in a wider type, so even the smallest 32-bit value
        // has a valid result.
        size->width = std::llabs(static_cast<std::int32_t>(size->width));
        size->height = std::llabs(static_cast<std::int32_t>(size->height));
    }
    return size;
}

// Netpbm (P1 to P6): after the two-byte magic, width and height as decimal text, with blanks
// and '#' comments between the fields.
std::optional<DeclaredSize> pnmSize(const ReadAt& readAt)
{
    // Ten digits always fit the 64-bit field, so the sum below cannot overflow; an eleventh digit
    // is refused.
    constexpr int kMaxDigits = 10;
    std::uint64_t at = 2;
    std::array<std::int64_t, 2> fields{};
    for (std::int64_t& field : fields) {
        unsigned char byte = 0;
        bool inComment = false;
        // Skips to the first byte that is neither blank nor inside a comment; a comment lasts
        // until the line ends. In "P5 640 480" it stops at offset 3 for the width.
        while (true) {
            if (!readAt(at, 1, &byte))
                return std::nullopt;
            if (byte == '#')
                inComment = true;
            else if (byte == '\n' || byte == '\r')
                inComment = false;
            else if (!inComment && !std::isspace(byte))
                break;
            ++at;
        }
        int digits = 0;
        for (; std::isdigit(byte); ++digits) {
            if (digits == kMaxDigits)
                return std::nullopt;
            field = field * 10 + (byte - '0');
            // Reads one byte past the number, so a file that ends right after a digit gives no
            // size. `at` stays on that byte, where the next field's search begins.
            if (!readAt(++at, 1, &byte))
                return std::nullopt;
        }
        // The field began with something other than a digit, such as a minus sign.
        if (digits == 0)
            return std::nullopt;
    }
    return DeclaredSize{fields[0], fields[1]};
}

} // namespace

std::optional<DeclaredSize> readDeclaredSize(const ReadAt& readAt)
{
    if (startsWith(readAt, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
        return pngSize(readAt);
    if (startsWith(readAt, {0xFF, 0xD8}))
        return jpegSize(readAt);
    if (startsWith(readAt, {'I', 'I', 42, 0}))
        return tiffSize(readAt, ByteOrder::Little);
    if (startsWith(readAt, {'M', 'M', 0, 42}))
        return tiffSize(readAt, ByteOrder::Big);
    if (startsWith(readAt, {'B', 'M'}))
        return bmpSize(readAt);
    // The digit after 'P' tells the Netpbm variants apart, but all six place the size alike.
    for (unsigned char kind = '1'; kind <= '6'; ++kind)
        if (startsWith(readAt, {'P', kind}))
            return pnmSize(readAt);
    return std::nullopt;
}

} // namespace chromosome_analyze
