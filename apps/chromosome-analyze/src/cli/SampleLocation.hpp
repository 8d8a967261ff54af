#pragma once

#include <filesystem>
#include <string>

namespace chromosome_analyze {

/// The sample analysed when no input is given: the one installed beside `program` (the running
/// executable's path) when it is there, else the one in the source tree.
std::string samplePath(const std::filesystem::path& program);

/// The running executable's own path (empty when the system does not say).
std::filesystem::path runningProgram();

} // namespace chromosome_analyze
