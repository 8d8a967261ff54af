#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "ImageAnalysis.hpp"
#include "Settings.hpp"

namespace chromosome_analyze {

/// Called after each image with the number done so far and the total.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

/// Analyses every job on `workers` threads (each image wholly on one thread; nothing shared),
/// writes each image's JSON, overlay and, when asked, profile plots into `outDir`, and returns
/// the results in job order. A failure to write is recorded as the image's error.
std::vector<ImageResult> runJobs(const std::vector<ImageJob>& jobs, const AnalysisSettings& settings,
                                 const std::filesystem::path& outDir, unsigned workers,
                                 const ProgressCallback& progress);

/// Writes the run's report.json into `outDir`; false when it cannot be written.
bool writeRunReport(const std::vector<ImageResult>& results, const std::filesystem::path& outDir);

} // namespace chromosome_analyze
