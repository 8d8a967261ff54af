#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "Version.hpp"
#include "run/ImageAnalysis.hpp"
#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// Counts over a whole run.
struct Summary {
    int images = 0;
    int failedImages = 0; ///< images with an error, those not analysed included
    int notAnalysed = 0;  ///< images the run stopped before
    int chromosomes = 0;
    int failedChromosomes = 0;
    int notChromosomes = 0; ///< clusters, nuclei, debris and background, never analysed

    Summary& operator+=(const Summary& other);
};

/// What identifies a run: a random id, its start (UTC, ISO 8601), its settings as JSON and the
/// version of the program that made it.
struct RunInfo {
    std::string id;
    std::string started;
    nlohmann::ordered_json settings;
    bool overlay = true;   ///< whether overlays are written
    bool karyogram = true; ///< whether karyogram sheets are written (for spreads)
    std::string version = kVersion;
    bool profiles = false; ///< whether profile plots are written
};

/// A new run with `settings`, the mask given for every image and the folder of masks (either may be empty).
RunInfo newRun(const AnalysisSettings& settings, const std::filesystem::path& mask,
               const std::filesystem::path& maskFolder = {});

/// A new run (fresh id, started now) of `version` with settings already in their JSON form.
RunInfo newRun(const nlohmann::ordered_json& settings, const std::string& version);

/// The "run" object: id, started, version, settings.
nlohmann::ordered_json runToJson(const RunInfo& run);

/// The report entry of one image (an element of "images"), which is also its per-image file;
/// it starts with the "run" object unless `run` has no id.
nlohmann::ordered_json imageToJson(const ImageResult& image, const RunInfo& run = {});

/// The entry of an image the run stopped before: no outputs, `reason` as its error.
nlohmann::ordered_json notAnalysedToJson(const std::string& file, const RunInfo& run, const std::string& reason);

/// The counts of one image: analysed chromosomes, those with a negative status, and the
/// components that are not chromosomes.
Summary summaryOf(const ImageResult& image);

/// The counts of one image from its report entry (as read back from a per-image file).
Summary summaryOf(const nlohmann::ordered_json& entry);

/// The "summary" object.
nlohmann::ordered_json summaryToJson(const Summary& summary);

/// `value` on one line. Text that is not UTF-8 is replaced rather than thrown on.
std::string jsonLine(const nlohmann::ordered_json& value);

/// The one line printed at the end of a run.
std::string summaryLine(const Summary& summary);

} // namespace chromosome_analyze
