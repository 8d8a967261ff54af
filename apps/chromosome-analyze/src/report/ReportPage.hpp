#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace chromosome_analyze {

/// The run's page in the output folder.
constexpr const char* kReportPageFile = "report.html";

/// What the page's index shows of one image, from its report entry: file, output name, size,
/// error, counts, karyotype formula and the names of its pictures and page data.
nlohmann::ordered_json pageIndexEntry(const nlohmann::ordered_json& entry);

/// report.html for `index` (pageIndexEntry's records): one self-contained file, its style and
/// script inline, that pages through the index and loads each image's page data when opened.
std::string reportPageHtml(const nlohmann::ordered_json& index);

/// Collects the index as the images finish and writes report.html at the end.
class ReportPage {
public:
    /// Adds one image's report entry. Safe from any thread.
    void add(const nlohmann::ordered_json& entry);

    /// Writes report.html into `outDir`, the images in file order. Returns the error, empty on success.
    std::string finish(const std::filesystem::path& outDir);

private:
    std::mutex mutex;
    std::vector<nlohmann::ordered_json> index;
};

} // namespace chromosome_analyze
