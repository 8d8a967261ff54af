#include "input/TiffDecoding.hpp"

#include <algorithm>
#include <cstdarg>
#include <utility>
#include <vector>

#include <unistd.h>

#include <tiffio.h>

namespace chromosome_analyze {

namespace {

constexpr int kEightBits = 8;
constexpr int kAlphaChannels = 4;
// A strip or tile may exceed the image it holds by its padding; past this floor it must not
// exceed the image's own bytes.
constexpr std::uint64_t kSmallestBlockBound = std::uint64_t{4} << 20;
// libtiff refuses any single allocation above this many bytes per pixel of the limit.
constexpr std::uint64_t kAllocationPerPixel = 8;
// The pixels are read in bands of whole strips or tiles of at least this many pixels, so that a
// stop is honoured between bands without decoding any block twice.
constexpr std::uint64_t kBandPixels = std::uint64_t{1} << 18;

int silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Opens a duplicate of the descriptor (libtiff closes what it is given) without a word on
// stderr, with libtiff's own ceiling on any single allocation.
TIFF* openTiff(int descriptor, std::int64_t maxPixels)
{
    const int own = ::dup(descriptor);
    if (own < 0)
        return nullptr;
    ::lseek(own, 0, SEEK_SET);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    const std::uint64_t ceiling =
        std::max<std::uint64_t>(kSmallestBlockBound, static_cast<std::uint64_t>(maxPixels) * kAllocationPerPixel);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min<std::uint64_t>(ceiling, INT64_MAX)));
    TIFFOpenOptionsSetErrorHandlerExtR(options, silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silent, nullptr);
    // "m": no memory mapping, so a file shrunk meanwhile is an error rather than a fault.
    TIFF* tiff = TIFFFdOpenExt(own, "image", "rm", options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr)
        ::close(own);
    return tiff;
}

// Closes libtiff's handle on every way out.
class TiffHandle {
public:
    explicit TiffHandle(TIFF* tiff) : tiff(tiff) {}
    ~TiffHandle()
    {
        if (tiff != nullptr)
            TIFFClose(tiff);
    }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    TIFF* const tiff;
};

bool deeperThanEightBits(TIFF* tiff)
{
    std::uint16_t bits = 1;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    return bits > kEightBits || format == SAMPLEFORMAT_IEEEFP;
}

// The largest block the decoder reads at once is no larger than the image's own bytes (or a
// small floor for small images).
bool blocksFitImage(TIFF* tiff, std::uint32_t height)
{
    const std::uint64_t image = TIFFScanlineSize64(tiff) * std::uint64_t{height};
    const std::uint64_t block = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    return block > 0 && block <= std::max(image, kSmallestBlockBound);
}

// Grey stays grey, alpha adds a fourth channel, anything else is BGR.
int channelsOf(TIFF* tiff)
{
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)
        return 1;
    return samples >= kAlphaChannels ? kAlphaChannels : 3;
}

cv::Mat fromRgba(const std::vector<std::uint32_t>& raster, std::uint32_t width, std::uint32_t height, int channels)
{
    cv::Mat pixels(static_cast<int>(height), static_cast<int>(width), CV_MAKETYPE(CV_8U, channels));
    for (int y = 0; y < pixels.rows; ++y) {
        const std::uint32_t* from = raster.data() + static_cast<std::size_t>(y) * width;
        uchar* to = pixels.ptr(y);
        for (int x = 0; x < pixels.cols; ++x, to += channels) {
            const std::uint32_t rgba = from[x];
            if (channels == 1) {
                to[0] = static_cast<uchar>(TIFFGetR(rgba));
                continue;
            }
            to[0] = static_cast<uchar>(TIFFGetB(rgba));
            to[1] = static_cast<uchar>(TIFFGetG(rgba));
            to[2] = static_cast<uchar>(TIFFGetR(rgba));
            if (channels == kAlphaChannels)
                to[3] = static_cast<uchar>(TIFFGetA(rgba));
        }
    }
    return pixels;
}

// The rows of a band: whole strips or tiles, at least kBandPixels unless the image is smaller.
std::uint32_t bandRows(TIFF* tiff, std::uint32_t width, std::uint32_t height)
{
    std::uint32_t blockRows = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &blockRows);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &blockRows);
    const std::uint64_t block = std::clamp<std::uint64_t>(blockRows, 1, height);
    const std::uint64_t wanted = std::max<std::uint64_t>(1, kBandPixels / width);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(height, (wanted + block - 1) / block * block));
}

// Whether libtiff turns the stored rows upside down to give them top row first: the stored
// orientations whose first row is the bottom one.
bool storedBottomUp(std::uint16_t orientation)
{
    return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
           orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
}

// Band by band, each through libtiff's RGBA reader from its first stored row on: a band of a
// file stored bottom up comes out upside down within itself, so it goes where its rows end up
// in the whole image.
PixelsRead readBands(TIFFRGBAImage& image, std::uint32_t width, std::uint32_t height, std::uint32_t band,
                     std::vector<std::uint32_t>& raster, StopFlag stop)
{
    const bool bottomUp = storedBottomUp(image.orientation);
    for (std::uint32_t first = 0; first < height; first += band) {
        if (stopAsked(stop))
            return PixelsRead::Stopped;
        const std::uint32_t rows = std::min(band, height - first);
        const std::size_t at = bottomUp ? height - first - rows : first;
        image.row_offset = static_cast<int>(first);
        if (TIFFRGBAImageGet(&image, raster.data() + at * width, width, rows) == 0)
            return PixelsRead::Damaged;
    }
    return PixelsRead::All;
}

PixelsRead readRgba(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t>& raster,
                    StopFlag stop)
{
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 0, message))
        return PixelsRead::Damaged;
    image.req_orientation = ORIENTATION_TOPLEFT;
    const PixelsRead read = readBands(image, width, height, bandRows(tiff, width, height), raster, stop);
    TIFFRGBAImageEnd(&image);
    return read;
}

} // namespace

DecodedImage decodeTiff(int descriptor, std::int64_t maxPixels, StopFlag stop)
{
    const TiffHandle handle(openTiff(descriptor, maxPixels));
    TIFF* const tiff = handle.tiff;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (tiff == nullptr || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
        return undecoded(DecodeOutcome::Unreadable);
    if (const std::optional<DecodedImage> refused = refusedSize(width, height, maxPixels))
        return *refused;
    if (deeperThanEightBits(tiff))
        return undecoded(DecodeOutcome::NotEightBit, width, height);
    if (!blocksFitImage(tiff, height))
        return undecoded(DecodeOutcome::Damaged, width, height);
    std::vector<std::uint32_t> raster;
    DecodedImage decoded{{}, DecodeOutcome::Decoded, width, height};
    try {
        raster.resize(std::size_t{width} * height);
        const PixelsRead read = readRgba(tiff, width, height, raster, stop);
        if (read != PixelsRead::All)
            return afterReading(read, std::move(decoded));
        decoded.pixels = fromRgba(raster, width, height, channelsOf(tiff));
    } catch (const std::exception&) {
        return undecoded(DecodeOutcome::OutOfMemory, width, height);
    }
    return decoded;
}

} // namespace chromosome_analyze
