#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "output/OutputFiles.hpp"
#include "report/Report.hpp"

namespace chromosome_analyze {

/// The run's report.json, written as the images finish: each entry goes to disk at once and
/// only the counts stay in memory. The file gets its name only when finished, whole.
class ReportStream {
public:
    /// Starts the report of `run` in `outDir` under a temporary name.
    ReportStream(const std::filesystem::path& outDir, const RunInfo& run);

    /// Appends one image's entry, given as its JSON line, with its counts. Safe from any thread.
    void add(const std::string& entryLine, const Summary& counts);

    /// Ends the report with the summary and `stopSignal` (0: the run was not stopped) and
    /// renames it into place. Returns the error, empty on success.
    std::string finish(int stopSignal);

    /// The counts so far.
    Summary summary() const;

private:
    AtomicFile file;
    mutable std::mutex mutex;
    Summary counts;
    bool first = true;
};

} // namespace chromosome_analyze
