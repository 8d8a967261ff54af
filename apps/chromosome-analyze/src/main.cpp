// chromosome-analyze: runs the curve and centromere libraries on every chromosome of the
// given images and writes a JSON report and pictures.

#include <algorithm>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

#include <opencv2/core.hpp>

#include "Cli.hpp"
#include "Inputs.hpp"
#include "OutputFiles.hpp"
#include "Report.hpp"
#include "Runner.hpp"
#include "SamplePath.hpp"

namespace {

using namespace chromosome_analyze;

constexpr int kNothingAnalysedExitCode = 1;
constexpr int kProgressBarWidth = 30;

void drawProgressBar(std::size_t done, std::size_t total)
{
    const auto filled = static_cast<int>(kProgressBarWidth * done / std::max<std::size_t>(total, 1));
    std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kProgressBarWidth - filled), ' ') << "] " << done << "/" << total
              << " images" << (done == total ? "\n" : "") << std::flush;
}

unsigned workerCount(unsigned requested)
{
    if (requested > 0)
        return requested;
    return std::max(1U, std::thread::hardware_concurrency());
}

bool prepareOutDir(const std::filesystem::path& outDir)
{
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (!std::filesystem::is_directory(outDir)) {
        std::cerr << "chromosome-analyze: cannot create the output folder " << outDir << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, kSamplePath);
    if (!parsed.run)
        return parsed.exitCode;
    const RunOptions& options = parsed.options;

    const std::vector<ImageJob> jobs = makeJobs(expandInputs(options.inputs), options.mask, options.maskFolder);
    if (jobs.empty()) {
        std::cerr << "chromosome-analyze: no images found in the given folders\n";
        return kNothingAnalysedExitCode;
    }
    if (!prepareOutDir(options.outDir))
        return kNothingAnalysedExitCode;

    const unsigned workers = workerCount(options.jobs);
    // The images already keep every core busy; OpenCV's own threads would only compete.
    if (workers > 1)
        cv::setNumThreads(1);
    const ProgressCallback progress = isatty(STDERR_FILENO) ? ProgressCallback(drawProgressBar) : ProgressCallback();
    const std::vector<ImageResult> results = runJobs(jobs, options.settings, options.outDir, workers, progress);

    const bool reportWritten = writeRunReport(results, options.outDir);
    const Summary summary = summarise(results);
    const std::filesystem::path report = options.outDir / kRunReportFile;
    std::cout << summaryLine(summary) << "; report in " << report.string() << "\n";
    if (!reportWritten) {
        std::cerr << "chromosome-analyze: cannot write " << report << "\n";
        return kNothingAnalysedExitCode;
    }
    return summary.failedImages == summary.images ? kNothingAnalysedExitCode : 0;
}
