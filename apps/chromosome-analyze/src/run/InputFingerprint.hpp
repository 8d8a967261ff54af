#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace chromosome_analyze {

/// What tells that an input file changed since its result: its size, modification and status
/// change times (nanoseconds; a file moved into place changes the latter). Null when the file
/// cannot be examined.
nlohmann::ordered_json inputFingerprint(const std::filesystem::path& image);

} // namespace chromosome_analyze
