#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "output/OutputFiles.hpp"

namespace chromosome_analyze {

/// The run's table of chromosomes in the output folder.
constexpr const char* kChromosomeTableFile = "chromosomes.csv";

/// The table's first line: the column names, comma-separated.
std::string chromosomeTableHeader();

/// One CSV line per chromosome entry of an image's report entry (RFC 4180 quoting; an empty
/// field where the report has null).
std::string chromosomeTableRows(const nlohmann::ordered_json& entry);

/// chromosomes.csv, written as the images finish: each image's rows go to disk at once. The
/// file gets its name only when finished, whole.
class ChromosomeTable {
public:
    /// Starts the table in `outDir` under a temporary name, with its header.
    explicit ChromosomeTable(const std::filesystem::path& outDir);

    /// Appends the rows of one image's report entry. Safe from any thread.
    void add(const nlohmann::ordered_json& entry);

    /// Renames the table into place. Returns the error, empty on success.
    std::string finish();

private:
    AtomicFile file;
    std::mutex mutex;
};

} // namespace chromosome_analyze
