#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "output/OutputFiles.hpp"

namespace chromosome_analyze {

/// The run's page in the output folder.
constexpr const char* kReportPageFile = "report.html";

/// What the page's index shows of one image, from its report entry: file, output name, size,
/// error, counts, karyotype formula and the names of its pictures and page data.
nlohmann::ordered_json pageIndexEntry(const nlohmann::ordered_json& entry);

/// report.html for `index` (pageIndexEntry's records): one self-contained file, its style and
/// script inline, that pages through the index and loads each image's page data when opened.
std::string reportPageHtml(const nlohmann::ordered_json& index);

/// Streams the index to a temporary file in the output folder as the images finish, holding in
/// memory only each record's place and sort key, and writes report.html from it at the end.
class ReportPage {
public:
    /// The page of the run whose output folder is `outDir`; nothing is written before add().
    explicit ReportPage(std::filesystem::path outDir);

    /// Adds one image's report entry. Safe from any thread.
    void add(const nlohmann::ordered_json& entry);

    /// Writes report.html, the images in file order. Returns the error, empty on success.
    std::string finish();

    /// Bytes of memory the index holds for the images added so far.
    std::size_t heldBytes();

private:
    /// Where one image's record lies in the temporary file, and the file name it sorts by.
    struct Slot {
        std::string file;
        std::uint64_t offset;
        std::size_t size;
    };

    std::string writeIndex(AtomicFile& page);

    std::mutex mutex;
    std::filesystem::path outDir;
    std::optional<AtomicFile> records;
    std::uint64_t recordBytes = 0;
    std::vector<Slot> slots;
};

} // namespace chromosome_analyze
