// chromosome-analyze: runs the curve and centromere libraries on every chromosome of the
// given images and writes a JSON report and pictures.

#include <algorithm>
#include <exception>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <opencv2/core.hpp>

#include "cli/Cli.hpp"
#include "cli/SampleLocation.hpp"
#include "cli/MergeCommand.hpp"
#include "output/OutputFiles.hpp"
#include "output/OutputFolder.hpp"
#include "output/OutputFolderClaim.hpp"
#include "output/PathText.hpp"
#include "report/Report.hpp"
#include "run/Inputs.hpp"
#include "run/Console.hpp"
#include "run/Interruption.hpp"
#include "run/MemoryReserve.hpp"
#include "run/Runner.hpp"

namespace {

using namespace chromosome_analyze;

// A plane of a large image is mapped and unmapped on its own: glibc would otherwise raise its
// mapping threshold after the first such plane is freed and keep the later ones in a heap whose
// freed parts stay resident, about a byte per pixel more at the peak. Smaller blocks, and the
// planes of the usual images (a 32-bit plane of 3 MP included), stay in the heap, and so does the
// free top of the heap up to a few such planes: handed back to the system after every image, it
// would be faulted in again by the next, a fifth of the time of a small image, and every unmapping
// stalls the other workers' page faults.
void mapLargePlanesApart()
{
#ifdef __GLIBC__
    constexpr int kOwnMappingFrom = 12 << 20;
    constexpr int kKeptFreeTop = 4 * kOwnMappingFrom;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
#endif
}

constexpr int kNothingAnalysedExitCode = 1;

unsigned workerCount(unsigned requested)
{
    if (requested > 0)
        return requested;
    return std::max(1U, std::thread::hardware_concurrency());
}

// What an earlier run left and this one does not continue goes, so that the folder holds this
// run's outputs only. A resumed run keeps the per-image files of its own images.
std::set<std::string> outputsToKeep(const std::vector<ImageJob>& jobs, bool resume)
{
    std::set<std::string> keep;
    if (resume)
        for (const ImageJob& job : jobs)
            keep.insert(job.outputName);
    return keep;
}

int run(const RunOptions& options)
{
    // From the start, so that a signal while the inputs are listed still leaves a report.
    stopOnSignals();
    const std::vector<ImageJob> jobs = makeJobs(expandInputs(options.inputs), options.mask, options.maskFolder);
    if (jobs.empty()) {
        std::cerr << "chromosome-analyze: no images found in the given folders\n";
        return kNothingAnalysedExitCode;
    }
    // Held until the run ends: a second run into the same folder is refused meanwhile.
    const OutputFolderClaim claim(options.outDir);
    if (!claim.error().empty()) {
        std::cerr << "chromosome-analyze: " << claim.error() << "\n";
        return kNothingAnalysedExitCode;
    }
    removeStaleOutputs(options.outDir, outputsToKeep(jobs, options.resume));

    RunSetup setup;
    setup.outDir = options.outDir;
    setup.workers = workerCount(options.jobs);
    setup.resume = options.resume;
    setup.run = newRun(options.settings, options.mask, options.maskFolder);
    Console console(std::cerr, !options.quiet && isatty(STDERR_FILENO));
    setup.progress = [&console](std::size_t done, std::size_t total) { console.progress(done, total); };
    setup.onFailure = [&console](const std::string& file, const std::string& error) { console.failure(file, error); };
    // The workers are the parallelism: OpenCV's own threads would only compete with them, and
    // wait in their pool between the many small calls of one image. A single image analysed
    // alone keeps them for its large filters.
    if (setup.workers > 1 || jobs.size() > 1)
        cv::setNumThreads(1);
    AnalysisSettings settings = options.settings;
    settings.stop = &stopFlag();
    const RunOutcome outcome = runJobs(jobs, settings, setup);

    const std::string report = pathText(options.outDir / kRunReportFile);
    if (!outcome.reportError.empty()) {
        if (!options.quiet)
            std::cout << summaryLine(outcome.summary) << "\n";
        std::cerr << "chromosome-analyze: " << outcome.reportError << "\n";
        return kNothingAnalysedExitCode;
    }
    if (outcome.stopSignal != 0)
        std::cerr << "chromosome-analyze: stopped by a signal; " << outcome.summary.notAnalysed
                  << " image(s) not analysed, listed in the report\n";
    if (!options.quiet)
        std::cout << summaryLine(outcome.summary) << "; report in " << report << "\n";
    return exitCodeFor(outcome);
}

} // namespace

int main(int argc, char** argv)
{
    mapLargePlanesApart();
    try {
        installMemoryReserve();
        if (argc > 1 && std::string(argv[1]) == kMergeCommand)
            return mergeCommand(argc - 1, argv + 1);
        const ParsedCommandLine parsed = parseCommandLine(argc, argv, samplePath(runningProgram()));
        if (!parsed.run)
            return parsed.exitCode;
        return run(parsed.options);
    } catch (const std::exception& failure) {
        std::cerr << "chromosome-analyze: " << failure.what() << "\n";
    } catch (...) {
        std::cerr << "chromosome-analyze: unexpected failure\n";
    }
    return kNothingAnalysedExitCode;
}
