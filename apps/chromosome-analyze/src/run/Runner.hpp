#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "report/Report.hpp"
#include "run/ImageAnalysis.hpp"
#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// Called after each image with the number done so far and the total.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

/// Called with each analysed image's index in the jobs and its result once its files are in place,
/// from the thread that commits them (one per worker).
using ResultCallback = std::function<void(std::size_t index, const ImageResult& result)>;

/// Called with the file and the reason of each image that could not be analysed, from the thread
/// that commits its worker's images.
using FailureCallback = std::function<void(const std::string& file, const std::string& error)>;

/// Analyses one image; analyseImage unless a test needs another.
using ImageAnalyser = std::function<AnalysedImage(const ImageJob& job, const AnalysisSettings& settings)>;

/// How a run is carried out.
struct RunSetup {
    std::filesystem::path outDir;
    unsigned workers = 1;
    bool resume = false; ///< take each image's whole per-image file from an earlier run instead of analysing it
    RunInfo run;
    ProgressCallback progress;
    ResultCallback onResult; ///< may be empty
    FailureCallback onFailure; ///< may be empty
    ImageAnalyser analyse = analyseImage;
};

/// What a run did.
struct RunOutcome {
    Summary summary;
    int stopSignal = 0;      ///< the signal that stopped the run, or 0
    std::string reportError; ///< why report.json could not be written, or empty
};

/// Analyses every job on `setup.workers` threads (each image analysed and drawn on one, its
/// overlay encoded and its files written on that worker's TaskThread), writes each image's
/// per-image file, overlay and, when asked, profile plots into the output folder, and streams
/// report.json as the images finish. Once stopSignal() is set no new image is started:
/// the report lists the rest as not analysed. A failure of one image is that image's error.
RunOutcome runJobs(const std::vector<ImageJob>& jobs, const AnalysisSettings& settings, const RunSetup& setup);

/// The program's exit code for a finished run: 0 when every image and chromosome was analysed,
/// 3 when some failed, 1 when no chromosome was, 128 + the signal when a signal stopped it.
int exitCodeFor(const RunOutcome& outcome);

} // namespace chromosome_analyze
