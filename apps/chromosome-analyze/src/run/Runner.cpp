#include "run/Runner.hpp"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "output/OutputFiles.hpp"
#include "output/PathText.hpp"
#include "report/ChromosomeTable.hpp"
#include "report/Drawing.hpp"
#include "report/Karyogram.hpp"
#include "report/PageData.hpp"
#include "report/ReportPage.hpp"
#include "report/ReportStream.hpp"
#include "run/InputFingerprint.hpp"
#include "run/Interruption.hpp"
#include "run/MemoryReserve.hpp"
#include "run/ProfilePlots.hpp"
#include "run/Resume.hpp"

namespace chromosome_analyze {

namespace {

constexpr int kAllAnalysedExitCode = 0;
constexpr int kNothingAnalysedExitCode = 1;
constexpr int kSomeFailedExitCode = 3;
constexpr int kSignalExitBase = 128; // the shell's code for a program ended by a signal

void noteFailure(ImageResult& result, const std::string& error)
{
    if (result.error.empty() && !error.empty())
        result.error = error;
}

// An image's result and whether its overlay and profile plots lie in the output folder.
struct DrawnImage {
    ImageResult result;
    bool overlayWritten = false;
    bool profilesWritten = false;
};

void writePictures(const AnalysedImage& analysed, const AnalysisSettings& settings, const std::filesystem::path& outDir,
                   DrawnImage& drawn)
{
    ImageResult& result = drawn.result;
    // A stop while the pictures are drawn gives the image up as one during its analysis does:
    // what is not written yet is not, and --resume analyses it again.
    const auto stopped = [&] {
        if (stopAsked(settings.stop))
            noteFailure(result, kStoppedError);
        return stopAsked(settings.stop);
    };
    if (settings.overlay) {
        cv::Mat overlay = drawOverlay(analysed.grey, result, settings.stop);
        if (stopped())
            return;
        const std::string error = writeSpentPicture(outDir, overlayFile(result.outputName), std::move(overlay));
        noteFailure(result, error);
        drawn.overlayWritten = error.empty();
    }
    if (stopped())
        return;
    if (settings.karyogram && wantsKaryogram(result))
        noteFailure(result, writePicture(outDir, karyogramFile(result.outputName),
                                         drawKaryogram(result, result.straightened).picture));
    if (stopped())
        return;
    if (settings.profiles) {
        const std::string error = writeProfilePlots(result, outDir);
        noteFailure(result, error);
        drawn.profilesWritten = error.empty();
    }
}

ImageResult failedResult(const ImageJob& job, const std::string& error)
{
    ImageResult result;
    result.file = pathText(job.image);
    result.outputName = job.outputName;
    result.error = error;
    return result;
}

// One image must never stop the others: whatever escapes (an allocation failure, an OpenCV
// error on a strange file) becomes that image's error.
DrawnImage analyseAndDraw(const ImageJob& job, const AnalysisSettings& settings, const RunSetup& setup)
{
    try {
        AnalysedImage analysed = setup.analyse(job, settings);
        DrawnImage drawn{std::move(analysed.result)};
        // A stopped run draws nothing more: the image under way is given up undrawn.
        if (!analysed.grey.empty() && stopSignal() == 0)
            writePictures(analysed, settings, setup.outDir, drawn);
        return drawn;
    } catch (const std::exception& failure) {
        return {failedResult(job, std::string("analysis failed: ") + failure.what())};
    } catch (...) {
        return {failedResult(job, "analysis failed")};
    }
}

// The report lists only an overlay and profile plots that were written, and the input as it was
// when analysed.
nlohmann::ordered_json imageEntry(const DrawnImage& drawn, const RunInfo& run, const nlohmann::ordered_json& input)
{
    nlohmann::ordered_json entry = imageToJson(drawn.result, run);
    if (!drawn.overlayWritten)
        entry["outputs"]["overlay"] = nullptr;
    if (!drawn.profilesWritten)
        entry["outputs"]["profiles"] = nullptr;
    entry["input"] = input;
    return entry;
}

// The image's own file is one line, so that the files of runs split over many machines
// concatenate into JSON Lines; the run's report gets the same line, and so does the page's data.
// `entry` is left holding what the line says.
std::string imageReportLine(DrawnImage& drawn, const RunInfo& run, const std::filesystem::path& outDir,
                            const nlohmann::ordered_json& input, nlohmann::ordered_json& entry)
{
    ImageResult& result = drawn.result;
    entry = imageEntry(drawn, run, input);
    const std::string line = jsonLine(entry);
    const std::vector<KaryogramPlacement> onSheet = run.karyogram && wantsKaryogram(result)
                                                        ? karyogramLayout(result, result.straightened)
                                                        : std::vector<KaryogramPlacement>();
    std::string error =
        writeFileAtomically(outDir, pageDataFile(result.outputName), pageDataScript(result, line, onSheet));
    if (error.empty())
        error = writeFileAtomically(outDir, imageReportFile(result.outputName), line + "\n");
    if (error.empty())
        return line;
    noteFailure(result, error);
    entry = imageEntry(drawn, run, input);
    return jsonLine(entry);
}

class Batch {
public:
    Batch(const std::vector<ImageJob>& jobs, const AnalysisSettings& settings, const RunSetup& setup)
        : jobs(jobs), settings(settings), setup(setup), report(setup.outDir, setup.run), table(setup.outDir),
          page(setup.outDir)
    {
    }

    RunOutcome run()
    {
        std::vector<std::thread> pool;
        const std::size_t threads = std::max<std::size_t>(1, std::min<std::size_t>(setup.workers, jobs.size()));
        try {
            for (std::size_t t = 0; t < threads; ++t)
                pool.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer workers than asked for still finish the run.
        }
        if (pool.empty())
            work();
        for (std::thread& thread : pool)
            thread.join();
        renewMemoryReserve();
        RunOutcome outcome;
        outcome.stopSignal = stopSignal();
        addNotStarted(outcome.stopSignal);
        outcome.reportError = report.finish(outcome.stopSignal);
        for (const std::string& error : {table.finish(), page.finish()})
            if (outcome.reportError.empty())
                outcome.reportError = error;
        outcome.summary = report.summary();
        return outcome;
    }

private:
    void work()
    {
        while (stopSignal() == 0) {
            const std::size_t index = next++;
            if (index >= jobs.size())
                return;
            processSafely(index);
            renewMemoryReserve();
            showProgress();
        }
    }

    // Progress is only shown: memory running out while it is shown must not end the worker.
    void showProgress() noexcept
    {
        const std::lock_guard<std::mutex> lock(progressMutex);
        ++done;
        if (!setup.progress)
            return;
        try {
            setup.progress(done, jobs.size());
        } catch (...) {
        }
    }

    // Whatever escapes the image's own handling (memory running out while its entry is
    // written) still leaves the image an entry, so that no exception ends a worker.
    void processSafely(std::size_t index)
    {
        try {
            process(index);
        } catch (const std::exception& failure) {
            addFailure(index, std::string("analysis failed: ") + failure.what());
        } catch (...) {
            addFailure(index, "analysis failed");
        }
    }

    void addFailure(std::size_t index, const std::string& error)
    {
        try {
            Summary counts;
            counts.images = counts.failedImages = 1;
            const ImageResult failed = failedResult(jobs[index], error);
            record(jsonLine(imageToJson(failed, setup.run)), counts);
            noteFailedImage(failed);
        } catch (...) {
            // Nothing is left to record it with; the summary then counts one image fewer.
        }
    }

    void process(std::size_t index)
    {
        const ImageJob& job = jobs[index];
        const nlohmann::ordered_json input = inputFingerprint(job.image);
        if (setup.resume) {
            const std::optional<EarlierResult> earlier =
                earlierResult(setup.outDir, job.outputName, pathText(job.image), input, setup.run.settings);
            if (earlier) {
                record(earlier->line, earlier->counts);
                return;
            }
        }
        DrawnImage drawn = analyseAndDraw(job, settings, setup);
        const ImageResult& result = drawn.result;
        nlohmann::ordered_json entry;
        const std::string line = imageReportLine(drawn, setup.run, setup.outDir, input, entry);
        record(line, summaryOf(result), entry);
        noteFailedImage(result);
        if (setup.onResult)
            setup.onResult(index, result);
    }

    void noteFailedImage(const ImageResult& result) const
    {
        if (setup.onFailure && !result.error.empty())
            setup.onFailure(result.file, result.error);
    }

    void addNotStarted(int signal)
    {
        const std::string reason =
            std::string("not analysed: the run was stopped by ") + (signal == SIGINT    ? "SIGINT"
                                                                    : signal == SIGTERM ? "SIGTERM"
                                                                                        : "a signal");
        Summary counts;
        counts.images = counts.failedImages = counts.notAnalysed = 1;
        for (std::size_t index = std::min(next.load(), jobs.size()); index < jobs.size(); ++index)
            record(jsonLine(notAnalysedToJson(pathText(jobs[index].image), setup.run, reason)), counts);
    }

    // The entry goes into the report, the table and the page's index alike.
    void record(const std::string& line, const Summary& counts, const nlohmann::ordered_json& entry)
    {
        report.add(line, counts);
        table.add(entry);
        page.add(entry);
    }

    // As above, for an entry known by its line only.
    void record(const std::string& line, const Summary& counts)
    {
        const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line, nullptr, false);
        record(line, counts, entry.is_discarded() ? nlohmann::ordered_json::object() : entry);
    }

    const std::vector<ImageJob>& jobs;
    const AnalysisSettings& settings;
    const RunSetup& setup;
    ReportStream report;
    ChromosomeTable table;
    ReportPage page;
    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    std::size_t done = 0;
};

} // namespace

RunOutcome runJobs(const std::vector<ImageJob>& jobs, const AnalysisSettings& settings, const RunSetup& setup)
{
    return Batch(jobs, settings, setup).run();
}

int exitCodeFor(const RunOutcome& outcome)
{
    const Summary& summary = outcome.summary;
    if (outcome.stopSignal != 0)
        return kSignalExitBase + outcome.stopSignal;
    if (summary.chromosomes == summary.failedChromosomes)
        return kNothingAnalysedExitCode;
    if (summary.failedImages > 0 || summary.failedChromosomes > 0)
        return kSomeFailedExitCode;
    return kAllAnalysedExitCode;
}

} // namespace chromosome_analyze
