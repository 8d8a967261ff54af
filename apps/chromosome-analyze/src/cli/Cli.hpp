#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// Everything the command line decides.
struct RunOptions {
    std::vector<std::string> inputs; ///< files and folders; the bundled sample when none given
    std::filesystem::path mask;
    std::filesystem::path maskFolder; ///< each image's mask is the file of its name in here
    std::filesystem::path outDir = "chromosome-report";
    unsigned jobs = 0; ///< 0: one per core
    bool resume = false;
    bool quiet = false; ///< show failures only: no progress bar, no summary
    AnalysisSettings settings;
};

/// Outcome of parsing: run with `options`, or stop with `exitCode` (0 after --help or --version).
struct ParsedCommandLine {
    bool run = false;
    int exitCode = 0;
    RunOptions options;
};

/// Exit code for wrong arguments.
constexpr int kUsageExitCode = 2;

/// Parses the arguments; prints help, the version, or a clear error followed by the usage.
ParsedCommandLine parseCommandLine(int argc, char** argv, const std::string& samplePath);

} // namespace chromosome_analyze
