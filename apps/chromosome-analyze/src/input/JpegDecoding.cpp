/*
 * Decodes a JPEG with libjpeg into a grey or BGR matrix, one scanline at a time. decodeJpeg reads
 * the header, checks size and sample depth, allocates the matrix and only then decodes into it;
 * CMYK gets a last conversion to BGR. libjpeg's fatal errors jump back into readHeader or
 * readScanlines, which turn them into return values, while warnings are only counted and judged
 * after the last row. The JpegReader lives in decodeJpeg, outside the functions that are jumped
 * into, so its destructor runs normally.
 */
#include "input/JpegDecoding.hpp"

#include <csetjmp>
#include <utility>

#include <jpeglib.h>

namespace chromosome_analyze {

namespace {

constexpr int kCmykComponents = 4;
constexpr int kFullByte = 255;
constexpr int kByteShift = 8;

// libjpeg leaves through longjmp on an error and counts warnings (corrupt data, premature end)
// without printing them.
struct SilentErrors {
    // Must stay the first member: onError gets a pointer to it and casts that to the whole struct
    // to find `exit`.
    jpeg_error_mgr manager{};
    std::jmp_buf exit{};

    static void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<SilentErrors*>(info->err)->exit, 1); }
    static void onMessage(j_common_ptr info, int level)
    {
        // A negative level is a warning; the others are trace messages and are dropped.
        if (level < 0)
            ++info->err->num_warnings;
    }
};

// Frees the decompressor on every way out.
class JpegReader {
public:
    JpegReader()
    {
        decoder.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = SilentErrors::onError;
        errors.manager.emit_message = SilentErrors::onMessage;
    }
    ~JpegReader() { jpeg_destroy_decompress(&decoder); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    jpeg_decompress_struct decoder{};
    SilentErrors errors;
};

// Only trivially destructible locals live in the functions that call setjmp.
bool readHeader(JpegReader& reader, std::FILE* file)
{
    if (setjmp(reader.errors.exit) != 0)
        return false;
    jpeg_create_decompress(&reader.decoder);
    jpeg_stdio_src(&reader.decoder, file);
    return jpeg_read_header(&reader.decoder, TRUE) == JPEG_HEADER_OK;
}

// Grey stays grey; CMYK is decoded as such and converted as OpenCV does; any other colour
// comes out in BGR order.
void requestLayout(jpeg_decompress_struct& decoder)
{
    if (decoder.num_components == 1)
        decoder.out_color_space = JCS_GRAYSCALE;
    else if (decoder.num_components == kCmykComponents)
        decoder.out_color_space = JCS_CMYK;
    else
        decoder.out_color_space = JCS_EXT_BGR;
}

// One scanline at a time, so that a stop is honoured between them; false on a stop.
bool readEachScanline(jpeg_decompress_struct& decoder, unsigned char* rows, std::size_t step, StopFlag stop)
{
    // jpeg_read_scanlines advances output_scanline itself, so the loop has no counter of its own.
    // `step` is the matrix's distance between rows in bytes, which may exceed the bytes of its
    // pixels.
    while (decoder.output_scanline < decoder.output_height) {
        if (stopAsked(stop))
            return false;
        JSAMPROW row = rows + decoder.output_scanline * step;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    return true;
}

PixelsRead readScanlines(JpegReader& reader, unsigned char* rows, std::size_t step, StopFlag stop)
{
    // Sets the jump target anew, because the one from readHeader died when that function returned.
    if (setjmp(reader.errors.exit) != 0)
        return PixelsRead::Damaged;
    jpeg_decompress_struct& decoder = reader.decoder;
    requestLayout(decoder);
    jpeg_start_decompress(&decoder);
    // A stop skips jpeg_finish_decompress, which would raise an error while scanlines are still
    // due; destroying the decompressor is enough.
    if (!readEachScanline(decoder, rows, step, stop))
        return PixelsRead::Stopped;
    jpeg_finish_decompress(&decoder);
    return PixelsRead::All;
}

// c, m, y scaled by k, into BGR order.
cv::Mat cmykToBgr(const cv::Mat& cmyk)
{
    cv::Mat bgr(cmyk.size(), CV_8UC3);
    for (int y = 0; y < cmyk.rows; ++y) {
        const cv::Vec4b* from = cmyk.ptr<cv::Vec4b>(y);
        cv::Vec3b* to = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < cmyk.cols; ++x) {
            // With k = 200, an ink value of 255 gives 200 - 0 = 200, and 128 gives 200 - (127 *
            // 200 >> 8) = 200 - 99 = 101. The result stays within 0 and k, so it fits a byte.
            const int k = from[x][3];
            for (int channel = 0; channel < 3; ++channel)
                to[x][2 - channel] =
                    static_cast<uchar>(k - ((kFullByte - from[x][channel]) * k >> kByteShift));
        }
    }
    return bgr;
}

} // namespace

DecodedImage decodeJpeg(std::FILE* file, std::int64_t maxPixels, StopFlag stop)
{
    JpegReader reader;
    if (!readHeader(reader, file))
        return undecoded(DecodeOutcome::Unreadable);
    const JDIMENSION width = reader.decoder.image_width;
    const JDIMENSION height = reader.decoder.image_height;
    if (const std::optional<DecodedImage> refused = refusedSize(width, height, maxPixels))
        return *refused;
    if (reader.decoder.data_precision != BITS_IN_JSAMPLE)
        return undecoded(DecodeOutcome::NotEightBit, width, height);
    // Has to agree with the colour space requestLayout picks, since libjpeg writes that many bytes
    // per pixel into the matrix.
    const int channels = reader.decoder.num_components == 1 ? 1 : reader.decoder.num_components == kCmykComponents ? 4 : 3;
    DecodedImage decoded{{}, DecodeOutcome::Decoded, width, height};
    try {
        decoded.pixels.create(static_cast<int>(height), static_cast<int>(width), CV_MAKETYPE(CV_8U, channels));
    } catch (const std::exception&) {
        return undecoded(DecodeOutcome::OutOfMemory, width, height);
    }
    PixelsRead read = readScanlines(reader, decoded.pixels.data, decoded.pixels.step, stop);
    // After a warning libjpeg carries on with made-up data and still delivers every row, so the
    // count alone tells a damaged file.
    if (read == PixelsRead::All && reader.errors.manager.num_warnings > 0)
        read = PixelsRead::Damaged;
    if (read != PixelsRead::All)
        return afterReading(read, std::move(decoded));
    if (channels == kCmykComponents)
        decoded.pixels = cmykToBgr(decoded.pixels);
    return decoded;
}

} // namespace chromosome_analyze
