#include "output/PngEncoding.hpp"

#include <csetjmp>
#include <new>

#include <png.h>

namespace chromosome_analyze {

namespace {

constexpr int kBitDepth = 8;

struct Output {
    std::vector<uchar>* bytes;
    bool failed = false;
};

int colourType(int channels)
{
    switch (channels) {
    case 1:
        return PNG_COLOR_TYPE_GRAY;
    case 3:
        return PNG_COLOR_TYPE_RGB;
    case 4:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
        return -1;
    }
}

// libpng leaves by longjmp on an error, so nothing here may throw through it: a failed
// allocation is noted and reported to libpng once the exception is gone.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    try {
        output->bytes->insert(output->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        output->failed = true;
    }
    if (output->failed)
        png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// Only plain C objects live in this frame, so that libpng's longjmp out of it skips no destructor.
// Unfiltered rows: choosing a filter for every row costs libpng more than it saves zlib on these
// pictures.
bool encodeInto(Output& output, const cv::Mat& picture, int type, int level)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, appendBytes, flushNothing);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.cols), static_cast<png_uint_32>(picture.rows), kBitDepth,
                 type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (picture.channels() > 1)
        png_set_bgr(png);
    for (int y = 0; y < picture.rows; ++y)
        png_write_row(png, picture.ptr<png_byte>(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<uchar> encodePng(const cv::Mat& picture, int level)
{
    const int type = colourType(picture.channels());
    if (picture.empty() || picture.depth() != CV_8U || type < 0)
        return {};
    std::vector<uchar> bytes;
    Output output{&bytes};
    if (!encodeInto(output, picture, type, level))
        return {};
    return bytes;
}

} // namespace chromosome_analyze
