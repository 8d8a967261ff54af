#include "output/OutputName.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "output/OutputFiles.hpp"

namespace chromosome_analyze {

namespace {

constexpr std::size_t kLongestFileName = 255; // bytes, on Linux's file systems
constexpr std::size_t kEscapeLength = 4;      // "\xNN", as utf8Text writes a byte that is not UTF-8
constexpr std::uint32_t kFnvOffset = 2166136261U;
constexpr std::uint32_t kFnvPrime = 16777619U;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;
constexpr std::size_t kHashTextLength = 9; // "~" and 8 hex digits

std::size_t longestSuffix()
{
    std::size_t longest = 0;
    for (const std::string& file : {imageReportFile(""), overlayFile(""), karyogramFile(""), pageDataFile(""),
                                    profilesFolder("")})
        longest = std::max(longest, file.size());
    return longest;
}

std::uint32_t fnv1a(const std::string& text)
{
    std::uint32_t hash = kFnvOffset;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    return hash;
}

// The largest cut at or before `at` that splits neither a UTF-8 character nor an escape.
std::size_t wholeCharactersBefore(const std::string& name, std::size_t at)
{
    while (at > 0 && (static_cast<unsigned char>(name[at]) & kContinuationMask) == kContinuation)
        --at;
    const std::size_t escape = name.rfind('\\', at == 0 ? 0 : at - 1);
    if (escape != std::string::npos && escape + kEscapeLength > at)
        at = escape;
    return at;
}

} // namespace

std::string fittedOutputName(const std::string& name)
{
    const std::size_t room = kLongestFileName - longestSuffix();
    if (name.size() <= room)
        return name;
    char hash[kHashTextLength + 1];
    std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(fnv1a(name)));
    return name.substr(0, wholeCharactersBefore(name, room - kHashTextLength)) + hash;
}

} // namespace chromosome_analyze
