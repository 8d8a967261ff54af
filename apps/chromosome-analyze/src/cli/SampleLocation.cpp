/*
 * Locates the bundled sample, preferring a copy placed relative to the executable over a fixed
 * path.
 */
#include "cli/SampleLocation.hpp"

#include <system_error>

#include "SamplePath.hpp"

namespace chromosome_analyze {

std::string samplePath(const std::filesystem::path& program)
{
    if (!program.empty()) {
        const std::filesystem::path installed =
            (program.parent_path() / kInstalledSampleFromProgram).lexically_normal();
        // With an error code the check does not throw; a failed lookup just falls through to the
        // source path.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(installed, ignored))
            return installed.string();
    }
    return kSourceSamplePath;
}

std::filesystem::path runningProgram()
{
    // Linux exposes the running executable as this link.
    std::error_code failed;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : program;
}

} // namespace chromosome_analyze
