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

/// The per-image file `outputName`.json in `outDir` when it holds the whole, valid, successful
/// result of `file` as it is now (`input`, its inputFingerprint) made with `settings` (the
/// "settings" of a run); none otherwise, a symlink included: that image is analysed again.
std::optional<EarlierResult> earlierResult(const std::filesystem::path& outDir, const std::string& outputName,
                                           const std::string& file, const nlohmann::ordered_json& input,
                                           const nlohmann::ordered_json& settings);

/// The result held by the text of a per-image file, as earlierResult takes it; none when the
/// text is not such a result.
std::optional<EarlierResult> resultInText(std::string text, const std::string& file, const nlohmann::ordered_json& input,
                                          const nlohmann::ordered_json& settings);

} // namespace chromosome_analyze
