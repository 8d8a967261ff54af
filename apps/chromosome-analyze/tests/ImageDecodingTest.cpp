/*
 * Decodes images held in memory through decodeImage and compares type, size and samples with what
 * OpenCV or libtiff reads from the same bytes. Encoders supply the ordinary files, while small
 * builders write TIFF, PNG and Netpbm bytes by hand where a header has to state something an
 * encoder would not. The refusal tests check the outcome, and mostly also that no pixels come
 * back, for oversized, damaged or stopped input. Two tests go through loadGreyImage with real
 * files, to cover the path from file name to error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <tiffio.h>
#include <zlib.h>

#include "input/ImageDecoding.hpp"
#include "input/ImageInput.hpp"
#include "ScratchFolder.hpp"

using namespace chromosome_analyze;

namespace {

using Bytes = std::vector<unsigned char>;

// Decodes `bytes` as a file holding them.
DecodedImage decodeBytes(const Bytes& bytes, std::int64_t maxPixels = kDefaultMaxPixels, StopFlag stop = nullptr)
{
    // The decoder reads from a descriptor; a memory file gives it one without touching the disk.
    const int descriptor = ::memfd_create("image", MFD_CLOEXEC);
    // EXPECT is used in these helpers because a fatal ASSERT returns without a value, which
    // compiles only in functions returning void.
    EXPECT_GE(descriptor, 0);
    // The write leaves the file position at the end and nothing rewinds it, so the decoder cannot
    // rely on the current position.
    EXPECT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    DecodedImage decoded = decodeImage(descriptor, static_cast<std::int64_t>(bytes.size()), maxPixels, stop);
    ::close(descriptor);
    // The descriptor is closed by now, so the returned pixels must not depend on it.
    return decoded;
}

// The extension, with its dot, selects OpenCV's encoder.
Bytes encoded(const std::string& extension, const cv::Mat& image)
{
    Bytes bytes;
    EXPECT_TRUE(cv::imencode(extension, image, bytes));
    return bytes;
}

// A synthetic picture whose every channel differs, so that a swapped channel shows.
cv::Mat pattern(int channels)
{
    // The sides differ so that swapped rows and columns show. The odd width also exercises row
    // padding: 37 pixels of 3 channels are 111 bytes, which BMP pads to 112. As an example of the
    // values, the pixel at y = 1, x = 2 gets 143, 234 and 325 % 256 = 69.
    cv::Mat image(23, 37, CV_MAKETYPE(CV_8U, channels));
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            for (int c = 0; c < channels; ++c)
                image.ptr(y)[x * channels + c] = static_cast<uchar>((y * 37 + x * 53 + c * 91) % 256);
    return image;
}

// Appends the lowest `size` bytes of the value, least significant first: 512 in 4 bytes becomes 0,
// 2, 0, 0. The size must not exceed 4, since shifting a 32-bit value by 32 or more is undefined.
void appendLittle(Bytes& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// One directory entry holding a single number, which fits into the entry itself and needs no
// offset to data elsewhere.
struct TiffEntry {
    std::uint16_t tag;
    std::uint32_t value;
};

// A little-endian TIFF of LONG entries in the given order (duplicates kept), followed by
// `dataBytes` zero bytes starting at offset `dataAt` as its stored pixels.
Bytes handMadeTiff(const std::vector<TiffEntry>& entries, std::uint32_t dataBytes)
{
    constexpr std::uint16_t kLong = 4;
    // "II" announces little-endian order, and 42 is the TIFF magic number, low byte first.
    Bytes bytes{'I', 'I', 42, 0};
    // The directory starts at offset 8, right behind this 8-byte header.
    appendLittle(bytes, 8, 4);
    appendLittle(bytes, static_cast<std::uint32_t>(entries.size()), 2);
    // An entry takes 12 bytes: tag, type, a count of 1 and the value. Nothing sorts or merges
    // them, which is what lets a test state a tag twice.
    for (const TiffEntry& entry : entries) {
        appendLittle(bytes, entry.tag, 2);
        appendLittle(bytes, kLong, 2);
        appendLittle(bytes, 1, 4);
        appendLittle(bytes, entry.value, 4);
    }
    // A next-directory offset of 0 ends the chain, so the file has one image.
    appendLittle(bytes, 0, 4);
    bytes.resize(bytes.size() + dataBytes, 0);
    return bytes;
}

// Has to lie behind the directory. Ten entries end at 8 + 2 + 10 * 12 + 4 = 134, so 512 leaves
// room.
constexpr std::uint32_t kTiffDataAt = 512;

// A grey 8-bit TIFF in one strip, its width stated twice when `secondWidth` is nonzero.
Bytes stripTiff(std::uint32_t width, std::uint32_t height, std::uint32_t secondWidth)
{
    std::vector<TiffEntry> entries{{256, width}};
    // The second width follows the first directly, so a reader that keeps the last value sees
    // another image than one that keeps the first.
    if (secondWidth != 0)
        entries.push_back({256, secondWidth});
    // Rows per strip equals the height, which makes the image a single strip of width * height
    // bytes. The product is taken in 32 bits, so the sides must stay small enough for it.
    entries.insert(entries.end(), {{257, height}, {258, 8}, {259, 1}, {262, 1}, {273, kTiffDataAt}, {277, 1},
                                   {278, height}, {279, width * height}});
    Bytes bytes = handMadeTiff(entries, 0);
    // Zeros fill the gap up to the strip as well as the strip itself. The size_t factor keeps this
    // product from being taken in 32 bits.
    bytes.resize(kTiffDataAt + std::size_t{width} * height, 0);
    return bytes;
}

// Lays a PNG chunk out as length, type, data and checksum, with both numbers most significant byte
// first: a length of 13 becomes 0, 0, 0, 13. The shift is a signed int because the loop ends when
// it drops below zero.
void appendChunk(Bytes& bytes, const char* type, const Bytes& data)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(data.size() >> shift));
    // The checksum covers type and data but not the length, so its start is taken after the length
    // was written.
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    const uLong crc = crc32(0, bytes.data() + start, static_cast<uInt>(bytes.size() - start));
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(crc >> shift));
}

// A PNG of `width` x `height` grey pixels whose image data is empty: what its header says is
// all there is.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    Bytes bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    for (const std::uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<unsigned char>(side >> shift));
    // Bit depth 8 and colour type 0 (grey), then the compression, filter and interlace methods,
    // all 0. With the two sides this gives the 13 bytes an IHDR must have.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    appendChunk(bytes, "IHDR", header);
    appendChunk(bytes, "IDAT", {});
    appendChunk(bytes, "IEND", {});
    return bytes;
}

// Copies by the string's length, so zero bytes inside binary samples survive.
Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// `image` (8-bit grey) as a TIFF stored with `orientation`, in strips of `blockRows` rows or,
// when `tiled`, in square tiles of that side.
Bytes orientedTiff(const cv::Mat& image, std::uint16_t orientation, std::uint32_t blockRows, bool tiled)
{
    // Written through a path and read back, since TIFFOpen works on named files.
    const auto path = freshFolder("oriented-tiff") / "image.tif";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.cols));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.rows));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, blockRows);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, blockRows);
        std::vector<uchar> tile(std::size_t{blockRows} * blockRows);
        for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(image.rows); y += blockRows)
            for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(image.cols); x += blockRows) {
                // Tiles at the right and bottom edges reach beyond the image. Clearing the buffer
                // first keeps samples of the previous tile out of that margin: with 1000 columns
                // and tiles of 64, the last tile holds 40 image columns and 24 of zeros.
                std::fill(tile.begin(), tile.end(), uchar{0});
                for (std::uint32_t r = 0; r < blockRows && y + r < static_cast<std::uint32_t>(image.rows); ++r)
                    for (std::uint32_t c = 0; c < blockRows && x + c < static_cast<std::uint32_t>(image.cols); ++c)
                        tile[r * blockRows + c] = image.at<uchar>(static_cast<int>(y + r), static_cast<int>(x + c));
                // The tile is addressed by the pixel position of its corner, not by a tile number.
                TIFFWriteTile(tiff, tile.data(), x, y, 0, 0);
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, blockRows);
        // libtiff takes a non-const buffer for writing, hence the cast on the row pointer.
        for (int y = 0; y < image.rows; ++y)
            TIFFWriteScanline(tiff, const_cast<uchar*>(image.ptr(y)), static_cast<std::uint32_t>(y), 0);
    }
    // Closing writes the directory, so the file can be read back only after this.
    TIFFClose(tiff);
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// libtiff's own reading of the whole image at once, top row first: the reference for bands.
cv::Mat wholeTiffRead(const Bytes& bytes)
{
    const auto path = freshFolder("whole-tiff") / "image.tif";
    // The stream is a temporary that is closed at the end of the statement, so the bytes are on
    // file before libtiff opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // One packed 32-bit RGBA value per pixel. The stored width and height are used for all
    // orientations; the sides are not exchanged for those that turn the picture by a quarter.
    std::vector<std::uint32_t> raster(std::size_t{width} * height);
    EXPECT_EQ(TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0), 1);
    TIFFClose(tiff);
    cv::Mat grey(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
    // In a grey image red, green and blue are equal, so red alone gives the sample. The running
    // index is valid because a freshly allocated cv::Mat has no gaps between rows.
    for (std::size_t i = 0; i < raster.size(); ++i)
        grey.data[i] = static_cast<uchar>(TIFFGetR(raster[i]));
    return grey;
}

} // namespace

TEST(ImageDecoding, PixelsEqualOpenCVsForEveryFormat)
{
    struct Case {
        const char* extension;
        int channels;
    };
    const Case cases[] = {{".png", 1}, {".png", 3}, {".png", 4}, {".jpg", 1}, {".jpg", 3}, {".tif", 1},
                          {".tif", 3}, {".tif", 4}, {".bmp", 1}, {".bmp", 3}, {".pgm", 1}, {".ppm", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.channels));
        const Bytes bytes = encoded(c.extension, pattern(c.channels));
        // OpenCV's decoding is the reference, not the drawn pattern, because JPEG is lossy.
        // IMREAD_UNCHANGED keeps the channel count and the alpha channel.
        const cv::Mat expected = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
        const DecodedImage decoded = decodeBytes(bytes);
        ASSERT_EQ(decoded.outcome, DecodeOutcome::Decoded);
        // Type and size are asserted before the norm, since cv::norm throws on arrays that do not
        // match. The norm is the largest absolute difference, so 0 means that all samples are
        // equal.
        ASSERT_EQ(decoded.pixels.type(), expected.type());
        ASSERT_EQ(decoded.pixels.size(), expected.size());
        EXPECT_EQ(cv::norm(decoded.pixels, expected, cv::NORM_INF), 0);
    }
}

TEST(ImageDecoding, HandWrittenVariantsEqualOpenCVs)
{
    // Text and bilevel Netpbm, a sample above the maximum, a palette PNG, a top-down BMP.
    Bytes topDownBmp = encoded(".bmp", pattern(3));
    // A negative height tells a BMP reader that the top row is stored first. The field lies at
    // byte 22, low byte first, so -23 is written as E9 FF FF FF. The stored rows stay where they
    // are, which turns the picture upside down for both decoders alike.
    const std::int32_t height = -23;
    for (int i = 0; i < 4; ++i)
        topDownBmp[22 + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(height) >> (8 * i));
    // The bilevel P4 case is 9 pixels wide, so each row takes two bytes with seven padding bits.
    // Its length of 11 is given explicitly because the last byte is zero and would otherwise be
    // lost.
    const Bytes cases[] = {textBytes("P2\n# comment\n3 2\n255\n0 17 255\n300 4 9\n"),
                           textBytes("P3\n2 1\n255\n1 2 3\n250 251 252\n"), textBytes("P1\n3 2\n1 0 1\n0 1 1\n"),
                           textBytes(std::string("P4\n9 2\n\xA5\x80\x0F\x00", 11)), textBytes("P5 2 2 200 \x01\x02\xC8\xFF"),
                           topDownBmp};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const cv::Mat expected = cv::imdecode(cases[i], cv::IMREAD_UNCHANGED);
        const DecodedImage decoded = decodeBytes(cases[i]);
        ASSERT_EQ(decoded.outcome, DecodeOutcome::Decoded);
        ASSERT_EQ(decoded.pixels.type(), expected.type());
        ASSERT_EQ(decoded.pixels.size(), expected.size());
        EXPECT_EQ(cv::norm(decoded.pixels, expected, cv::NORM_INF), 0);
    }
}

TEST(ImageDecoding, SizesTheDecoderWouldAllocateAreRefused)
{
    constexpr std::uint16_t kTileWidth = 322;
    constexpr std::uint16_t kTileLength = 323;
    constexpr std::uint16_t kTileOffsets = 324;
    constexpr std::uint16_t kTileByteCounts = 325;
    // The image is only 16 x 16, so the pixel limit cannot catch it. The stated tile, though, has
    // 32768 * 32752 = 1,073,217,536 samples, which a decoder would have to allocate if it went by
    // the tile size.
    const Bytes hugeTile = handMadeTiff({{256, 16}, {257, 16}, {258, 8}, {259, 1}, {262, 1}, {277, 1},
                                         {kTileWidth, 32768}, {kTileLength, 32752}, {kTileOffsets, kTiffDataAt},
                                         {kTileByteCounts, 256}},
                                        kTiffDataAt);
    const Bytes bmp = encoded(".bmp", pattern(3));
    struct Case {
        const char* name;
        Bytes bytes;
        std::int64_t maxPixels;
        DecodeOutcome outcome;
    };
    // Sides that are invalid in themselves are Unreadable even where the limit is 1, so they are
    // judged before the limit. Nine-digit sides multiply to about 10^18, which still fits 64 bits
    // and is TooLarge; ten-digit ones would overflow. With the width stated twice, 2000 * 1500
    // exceeds 100000 while 1 * 1500 would pass, so the smaller statement must not win. The PGM
    // needs 90000 bytes and has 3; the BMP lacks 99 bytes of its last stored row of 112.
    const Case cases[] = {
        {"PNG of 2^32-1 squared", pngHeaderOnly(0xFFFFFFFF, 0xFFFFFFFF), 1, DecodeOutcome::Unreadable},
        {"PNG over the limit", pngHeaderOnly(2000, 1500), 100000, DecodeOutcome::TooLarge},
        {"PGM of ten digits", textBytes("P5 9999999999 9999999999 255\n"), 1, DecodeOutcome::Unreadable},
        {"PGM of nine digits", textBytes("P5 999999999 999999999 255\n"), 1, DecodeOutcome::TooLarge},
        {"PBM without rows", textBytes("P4 3 0\n"), kDefaultMaxPixels, DecodeOutcome::Unreadable},
        {"PGM longer than its file", textBytes("P5 300 300 255\nabc"), kDefaultMaxPixels, DecodeOutcome::Damaged},
        {"TIFF width twice", stripTiff(2000, 1500, 1), 100000, DecodeOutcome::TooLarge},
        {"TIFF tile far beyond the image", hugeTile, kDefaultMaxPixels, DecodeOutcome::Damaged},
        {"BMP rows beyond the file", Bytes(bmp.begin(), bmp.end() - 99), kDefaultMaxPixels, DecodeOutcome::Damaged},
        {"16-bit PNG", encoded(".png", cv::Mat(4, 4, CV_16UC1, cv::Scalar(4000))), kDefaultMaxPixels,
         DecodeOutcome::NotEightBit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage decoded = decodeBytes(c.bytes, c.maxPixels);
        EXPECT_EQ(decoded.outcome, c.outcome);
        EXPECT_TRUE(decoded.pixels.empty());
    }
}

TEST(ImageDecoding, DamagedJpegIsRefused)
{
    const Bytes whole = encoded(".jpg", pattern(3));
    Bytes flipped = whole;
    // Inverts every seventh byte from a third of the file on and spares the last two, the
    // end-of-image marker, so this file looks complete and is damaged only inside.
    for (std::size_t i = whole.size() / 3; i < whole.size() - 2; i += 7)
        flipped[i] = static_cast<unsigned char>(~flipped[i]);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    for (const Bytes& bytes : {cut, flipped})
        EXPECT_EQ(decodeBytes(bytes).outcome, DecodeOutcome::Damaged);
    // The untouched file decodes, so the damage alone explains the refusals above.
    EXPECT_EQ(decodeBytes(whole).outcome, DecodeOutcome::Decoded);
}

TEST(ImageDecoding, PaddingAfterThePngIsNeverRead)
{
    // A file far larger than memory allows to read whole: sparse, so the test costs nothing.
    const auto dir = freshFolder("decoding");
    const auto path = dir / "padded.png";
    const Bytes png = encoded(".png", pattern(1));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Extends the file to 8 GiB without writing the added part. The shift needs the wide type,
    // since 8 << 30 does not fit a 32-bit int.
    std::filesystem::resize_file(path, std::uintmax_t{8} << 30);
    const LoadedImage loaded = loadGreyImage(path);
    EXPECT_TRUE(loaded.error.empty()) << loaded.error;
    // cv::Size takes the width first, whereas the pattern was made as 23 rows by 37 columns.
    EXPECT_EQ(loaded.pixels.size(), cv::Size(37, 23));
}

TEST(ImageDecoding, ImageOverThePixelLimitIsRefusedUndecoded)
{
    const auto dir = freshFolder("header");
    const auto path = dir / "huge.png";
    // Declares 1,024,000,000 pixels but holds none. An attempt to decode them would fail for
    // another reason, so the expected message shows that the limit is applied to the declared
    // size.
    const Bytes header = pngHeaderOnly(32000, 32000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const LoadedImage image = loadGreyImage(path, 1000);
    EXPECT_EQ(image.error, "image too large: 32000 x 32000 pixels, more than the limit of 1000 (--max-pixels)");
    // As a mask it is judged against the image's size.
    EXPECT_EQ(loadMask(path, cv::Size(8, 8)).error, "mask " + path.string() + ": size differs from the image");
}

TEST(ImageDecoding, StopFlagGivesTheDecodingUp)
{
    // Set before decoding starts, so the outcome does not depend on timing: the decoder has to
    // notice it the first time it looks.
    const std::atomic<bool> stop{true};
    for (const char* extension : {".png", ".jpg", ".tif", ".bmp", ".pgm"}) {
        SCOPED_TRACE(extension);
        const DecodedImage decoded = decodeBytes(encoded(extension, pattern(1)), kDefaultMaxPixels, &stop);
        EXPECT_EQ(decoded.outcome, DecodeOutcome::Stopped);
        EXPECT_TRUE(decoded.pixels.empty());
    }
}

TEST(ImageDecoding, TiffBandsEqualTheWholeImageInEveryOrientation)
{
    // Tall enough for several bands of strips and of tiles, the last band short.
    cv::Mat image(700, 1000, CV_8UC1);
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            image.at<uchar>(y, x) = static_cast<uchar>((y * 37 + x * 53) % 256);
    // Covers the eight orientation values, 1 to 8, once for strips and once for tiles.
    for (const bool tiled : {false, true})
        for (std::uint16_t orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
            SCOPED_TRACE(std::string(tiled ? "tiled, " : "strips, ") + "orientation " + std::to_string(orientation));
            // Neither block size divides the height of 700: strips of 67 rows leave 30 for the
            // last one, tiles of 64 leave 60.
            const Bytes bytes = orientedTiff(image, orientation, tiled ? 64 : 67, tiled);
            const DecodedImage decoded = decodeBytes(bytes);
            ASSERT_EQ(decoded.outcome, DecodeOutcome::Decoded);
            EXPECT_EQ(cv::norm(decoded.pixels, wholeTiffRead(bytes), cv::NORM_INF), 0);
        }
}
