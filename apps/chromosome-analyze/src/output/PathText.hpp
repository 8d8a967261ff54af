#pragma once

#include <filesystem>
#include <string>

namespace chromosome_analyze {

/// `bytes` as valid UTF-8: well-formed sequences are kept, every other byte and the backslash
/// become the four characters "\xNN" (hexadecimal, upper case), so that any file name can go
/// into the report and two names never give the same text.
std::string utf8Text(const std::string& bytes);

/// The path as given, as valid UTF-8 (see utf8Text).
std::string pathText(const std::filesystem::path& path);

} // namespace chromosome_analyze
