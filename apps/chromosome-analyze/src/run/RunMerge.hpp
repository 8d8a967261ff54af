#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "report/Report.hpp"

namespace chromosome_analyze {

/// An image found in more than one run, and the run whose result a merge keeps.
struct MergeDuplicate {
    std::string file;
    std::filesystem::path kept;
    std::filesystem::path dropped;
};

/// Called for each image a merge finds again in another run.
using DuplicateCallback = std::function<void(const MergeDuplicate&)>;

/// What a merge did.
struct MergeOutcome {
    Summary summary;
    std::size_t duplicates = 0; ///< times an image was found again in another run
    std::string error;          ///< why nothing (or not all) was merged, empty on success
};

/// Joins the finished runs in `runDirs` into the run folder `outDir`: one report.json and each
/// image's per-image file and pictures, as one run over all their images would leave them.
/// The runs must share their settings and version. An image in several runs (by its "file") is
/// kept once: a complete result before one the run never started, then the newer run, then the
/// later on the command line. Output names taken twice get the program's "-2" suffixes. Memory
/// grows with the number of images by their names only; entries stream through one at a time.
MergeOutcome mergeRuns(const std::filesystem::path& outDir, const std::vector<std::filesystem::path>& runDirs,
                       const DuplicateCallback& onDuplicate = {});

} // namespace chromosome_analyze
