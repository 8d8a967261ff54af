#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "report/Report.hpp"

namespace chromosome_analyze {

/// An image's result as an earlier run left it: its per-image file's line and counts.
struct EarlierResult {
    std::string line;
    Summary counts;
};

/// The per-image file `outputName`.json in `outDir` when it holds the whole result of `file`
/// made with `settings` (the "settings" of a run); none otherwise, a symlink included.
std::optional<EarlierResult> earlierResult(const std::filesystem::path& outDir, const std::string& outputName,
                                           const std::string& file, const nlohmann::ordered_json& settings);

} // namespace chromosome_analyze
