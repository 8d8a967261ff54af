#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// How decoding a file ended.
enum class DecodeOutcome {
    Decoded,     ///< `pixels` hold the image
    Unreadable,  ///< not an image of a known format, or its header is broken
    Damaged,     ///< the decoder met broken or missing data after the header
    TooLarge,    ///< the size the decoder read is over the pixel limit; nothing was decoded
    NotEightBit, ///< samples deeper than 8 bits (or floating point)
    OutOfMemory, ///< the pixels did not fit in memory
    Stopped,     ///< the stop flag was set while the pixels were decoded
};


/// A decoded file: 8-bit pixels in OpenCV's channel order (grey, BGR or BGRA), or why there are
/// none; `width` and `height` are the size the decoder read (for TooLarge too).
struct DecodedImage {
    cv::Mat pixels;
    DecodeOutcome outcome = DecodeOutcome::Unreadable;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

/// How reading the pixels after the header ended.
enum class PixelsRead { All, Damaged, Stopped };

/// True when a `width` x `height` image has at least one pixel and at most `maxPixels`; never
/// overflows, whatever the header said.
inline bool withinPixelLimit(std::uint64_t width, std::uint64_t height, std::int64_t maxPixels)
{
    return width > 0 && height > 0 && maxPixels > 0 && width <= static_cast<std::uint64_t>(maxPixels) / height;
}

/// A result without pixels for `outcome`, carrying the size the decoder read.
inline DecodedImage undecoded(DecodeOutcome outcome, std::uint64_t width = 0, std::uint64_t height = 0)
{
    constexpr std::uint64_t kLargestReported = std::uint64_t{1} << 62;
    return {{}, outcome, static_cast<std::int64_t>(std::min(width, kLargestReported)),
            static_cast<std::int64_t>(std::min(height, kLargestReported))};
}

/// The refusal of a `width` x `height` image read from a header: Unreadable without pixels,
/// TooLarge over `maxPixels`; none when it may be decoded.
inline std::optional<DecodedImage> refusedSize(std::uint64_t width, std::uint64_t height, std::int64_t maxPixels)
{
    if (width == 0 || height == 0)
        return undecoded(DecodeOutcome::Unreadable, width, height);
    if (!withinPixelLimit(width, height, maxPixels))
        return undecoded(DecodeOutcome::TooLarge, width, height);
    return std::nullopt;
}

/// `decoded` when all its pixels were read; otherwise, without pixels, why not.
inline DecodedImage afterReading(PixelsRead read, DecodedImage decoded)
{
    if (read == PixelsRead::All)
        return decoded;
    const auto width = static_cast<std::uint64_t>(decoded.width);
    const auto height = static_cast<std::uint64_t>(decoded.height);
    return undecoded(read == PixelsRead::Stopped ? DecodeOutcome::Stopped : DecodeOutcome::Damaged, width, height);
}

} // namespace chromosome_analyze
