#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace chromosome_analyze {

/// A finished run's report.json read one image entry at a time, so that a run of any size
/// needs the memory of one entry. It relies on the layout ReportStream writes: the run on the
/// first line, one entry per line, the summary on the last.
class RunReportReader {
public:
    /// Opens `runDir`/report.json and reads its run object; error() says why when it cannot.
    explicit RunReportReader(const std::filesystem::path& runDir);

    /// The report's "run" object (null when the report could not be opened).
    const nlohmann::ordered_json& run() const { return runObject; }

    /// Reads the next entry as its line and its value; false at the end of the images or on a
    /// failure, which error() then names. The end is only reached when the report is whole.
    bool next(std::string& line, nlohmann::ordered_json& entry);

    /// Why the report cannot be read, naming it; empty while all went well.
    const std::string& error() const { return failure; }

private:
    bool fail(const std::string& what);
    bool finishWhole();

    std::filesystem::path path;
    std::ifstream in;
    nlohmann::ordered_json runObject;
    std::size_t lineNumber = 0;
    bool ended = false;
    std::string failure;
};

} // namespace chromosome_analyze
