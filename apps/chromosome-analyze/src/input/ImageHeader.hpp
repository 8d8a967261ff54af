#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace chromosome_analyze {

/// Reads `size` bytes at `offset` of a file into `into`; false when the file is shorter.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, unsigned char* into)>;

/// Width and height as an image file declares them.
struct DeclaredSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

/// The size declared in the header of a PNG, JPEG (baseline or progressive), TIFF, BMP or PGM/PPM file,
/// read without decoding any pixel; none for another format or a header cut short.
std::optional<DeclaredSize> readDeclaredSize(const ReadAt& readAt);

} // namespace chromosome_analyze
