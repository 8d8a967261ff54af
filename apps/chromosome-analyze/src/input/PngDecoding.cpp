#include "input/PngDecoding.hpp"

#include <csetjmp>
#include <utility>
#include <vector>

#include <png.h>

namespace chromosome_analyze {

namespace {

// libpng's own ceiling per side; the pixel limit decides the product.
constexpr png_uint_32 kLargestSide = 0x7FFFFFFF;
// Ancillary chunks (text, ICC profiles) larger than this are refused by libpng, not buffered.
constexpr png_alloc_size_t kLargestChunk = png_alloc_size_t{8} << 20;
constexpr int kEightBits = 8;

// Frees libpng's structures on every way out.
class PngReader {
public:
    PngReader() : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning))
    {
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;

private:
    static void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void onWarning(png_structp, png_const_charp) {}
};

// The type imdecode gives: colour or palette with tRNS has four channels, grey with alpha too.
int matType(const PngReader& reader)
{
    const png_byte colour = png_get_color_type(reader.png, reader.info);
    png_bytep transparency = nullptr;
    int transparent = 0;
    png_color_16p values = nullptr;
    switch (colour) {
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE:
        png_get_tRNS(reader.png, reader.info, &transparency, &transparent, &values);
        return transparent > 0 ? CV_8UC4 : CV_8UC3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return CV_8UC4;
    default:
        return CV_8UC1;
    }
}

// The transformations that turn the stored rows into the layout of `type`; returns the number
// of passes over the rows (7 when interlaced).
int requestLayout(const PngReader& reader, int type)
{
    const png_byte colour = png_get_color_type(reader.png, reader.info);
    const int depth = png_get_bit_depth(reader.png, reader.info);
    const bool colourOut = CV_MAT_CN(type) > 1;
    if (CV_MAT_CN(type) < 4)
        png_set_strip_alpha(reader.png);
    else
        png_set_tRNS_to_alpha(reader.png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(reader.png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0 && depth < kEightBits)
        png_set_expand_gray_1_2_4_to_8(reader.png);
    if ((colour & PNG_COLOR_MASK_COLOR) != 0 && colourOut)
        png_set_bgr(reader.png);
    else if (colourOut)
        png_set_gray_to_rgb(reader.png);
    const int passes = png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    return passes;
}

// Reads the header; false when libpng refused it. Only trivially destructible locals live
// here, as libpng leaves through longjmp.
bool readHeader(PngReader& reader, std::FILE* file)
{
    if (setjmp(png_jmpbuf(reader.png)) != 0)
        return false;
    png_init_io(reader.png, file);
    png_set_user_limits(reader.png, kLargestSide, kLargestSide);
    png_set_chunk_malloc_max(reader.png, kLargestChunk);
    png_read_info(reader.png, reader.info);
    return true;
}

// Every pass over the rows, one row at a time as png_read_image reads them, so that a stop is
// honoured between rows; false on a stop.
bool readEachRow(PngReader& reader, png_bytepp rows, png_uint_32 height, int passes, StopFlag stop)
{
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            if (stopAsked(stop))
                return false;
            png_read_row(reader.png, rows[y], nullptr);
        }
    return true;
}

PixelsRead readRows(PngReader& reader, int type, png_bytepp rows, png_uint_32 height, StopFlag stop)
{
    if (setjmp(png_jmpbuf(reader.png)) != 0)
        return PixelsRead::Damaged;
    if (!readEachRow(reader, rows, height, requestLayout(reader, type), stop))
        return PixelsRead::Stopped;
    png_read_end(reader.png, nullptr);
    return PixelsRead::All;
}

} // namespace

DecodedImage decodePng(std::FILE* file, std::int64_t maxPixels, StopFlag stop)
{
    PngReader reader;
    if (reader.info == nullptr || !readHeader(reader, file))
        return undecoded(DecodeOutcome::Unreadable);
    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    if (const std::optional<DecodedImage> refused = refusedSize(width, height, maxPixels))
        return *refused;
    if (png_get_bit_depth(reader.png, reader.info) > kEightBits)
        return undecoded(DecodeOutcome::NotEightBit, width, height);
    const int type = matType(reader);
    DecodedImage decoded{{}, DecodeOutcome::Decoded, width, height};
    std::vector<png_bytep> rows;
    try {
        decoded.pixels.create(static_cast<int>(height), static_cast<int>(width), type);
        rows.resize(height);
    } catch (const std::exception&) {
        return undecoded(DecodeOutcome::OutOfMemory, width, height);
    }
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = decoded.pixels.ptr(static_cast<int>(y));
    return afterReading(readRows(reader, type, rows.data(), height, stop), std::move(decoded));
}

} // namespace chromosome_analyze
