#include "output/PathText.hpp"

#include <cstdio>

namespace chromosome_analyze {

namespace {

constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr std::size_t kEscapeSize = 5; // "\xNN" and the terminating zero

bool isContinuation(unsigned char byte) { return (byte & kContinuationMask) == kContinuationBits; }

// Bytes in the well-formed UTF-8 sequence starting at `at`, or 0 when none starts there
// (overlong forms, surrogates and code points past U+10FFFF are not well-formed).
std::size_t sequenceLength(const std::string& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(byte(i)))
            return 0;
    return length;
}

} // namespace

std::string utf8Text(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        // A backslash is escaped too, so that "\xNN" in the text always stands for one byte and
        // distinct names stay distinct.
        const std::size_t length = bytes[at] == '\\' ? 0 : sequenceLength(bytes, at);
        if (length > 0) {
            text.append(bytes, at, length);
            at += length;
            continue;
        }
        char escape[kEscapeSize];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(bytes[at]));
        text += escape;
        ++at;
    }
    return text;
}

std::string pathText(const std::filesystem::path& path) { return utf8Text(path.native()); }

} // namespace chromosome_analyze
