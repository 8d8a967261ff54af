#pragma once

#include <filesystem>
#include <string>

namespace chromosome_analyze {

/// The marker that makes a folder the program's output folder; its lock is the run's.
constexpr const char* kOutputMarkerFile = ".chromosome-analyze-output";

/// The output folder held by this run for as long as the claim lives: created when missing,
/// marked as the program's, and locked so that a second run into it is refused. A folder that
/// already holds files without the marker (an input folder, a user's) is refused unless they are
/// this program's outputs of an earlier version.
class OutputFolderClaim {
public:
    explicit OutputFolderClaim(const std::filesystem::path& outDir);
    ~OutputFolderClaim();
    OutputFolderClaim(const OutputFolderClaim&) = delete;
    OutputFolderClaim& operator=(const OutputFolderClaim&) = delete;

    /// Why the folder is not this run's, naming it; empty when it is.
    const std::string& error() const { return failure; }

private:
    int marker = -1;
    std::string failure;
};

} // namespace chromosome_analyze
