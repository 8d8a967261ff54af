#include "run/Runner.hpp"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <exception>
#include <memory>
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
#include "run/TaskThread.hpp"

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

// An image's result, the pictures drawn for it that its worker's TaskThread is to encode and
// write (beside the next image's analysis), and whether its overlay and profile plots (drawn
// there too) are (or, once written, will be) in the output folder.
struct DrawnImage {
    ImageResult result;
    cv::Mat overlay{};
    bool overlayWritten = false;
    cv::Mat karyogram{};
    bool karyogramDrawn = false;
    bool stoppedWhileDrawn = false;
    bool profilesWritten = false;
};

void drawPictures(const AnalysedImage& analysed, const AnalysisSettings& settings, DrawnImage& drawn)
{
    ImageResult& result = drawn.result;
    // A stop while the pictures are drawn gives the image up as one during its analysis does:
    // what is not written yet is not, and --resume analyses it again.
    const auto stopped = [&] {
        drawn.stoppedWhileDrawn = stopAsked(settings.stop);
        return drawn.stoppedWhileDrawn;
    };
    if (settings.overlay) {
        cv::Mat overlay = drawOverlay(analysed.grey, result, settings.stop);
        if (stopped())
            return;
        drawn.overlay = std::move(overlay);
        drawn.overlayWritten = true;
    }
    if (stopped())
        return;
    if (settings.karyogram && wantsKaryogram(result)) {
        drawn.karyogram = drawKaryogram(result, result.straightened).picture;
        drawn.karyogramDrawn = true;
    }
    if (stopped())
        return;
    drawn.profilesWritten = settings.profiles;
}

ImageResult failedResult(const ImageJob& job, const std::string& error)
{
    ImageResult result;
    result.file = pathText(job.image);
    result.outputName = job.outputName;
    result.error = error;
    return result;
}

// One image must never stop the others: whatever escapes `step` (an allocation failure, an
// OpenCV error on a strange file) becomes that image's error, and nothing of it is written.
template <typename Step>
DrawnImage unlessItFails(const ImageJob& job, const Step& step)
{
    try {
        return step();
    } catch (const std::exception& failure) {
        return {failedResult(job, std::string("analysis failed: ") + failure.what())};
    } catch (...) {
        return {failedResult(job, "analysis failed")};
    }
}

DrawnImage analyseAndDraw(const ImageJob& job, const AnalysisSettings& settings, const RunSetup& setup)
{
    return unlessItFails(job, [&] {
        AnalysedImage analysed = setup.analyse(job, settings);
        DrawnImage drawn{std::move(analysed.result)};
        // A stopped run draws nothing more: the image under way is given up undrawn, so that
        // --resume analyses it again rather than keep it without its pictures.
        if (!analysed.grey.empty()) {
            if (stopSignal() == 0)
                drawPictures(analysed, settings, drawn);
            else
                noteFailure(drawn.result, kStoppedError);
        }
        return drawn;
    });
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

// What the report says of an image: its entry and the entry's line, and the page's data and the
// image's own file to be written.
struct StagedReport {
    nlohmann::ordered_json entry;
    std::string line;
    StagedFile page;
    StagedFile own;
};

// The image's own file is one line, so that the files of runs split over many machines
// concatenate into JSON Lines; the run's report gets the same line, and so does the page's data.
StagedReport stageReport(const DrawnImage& drawn, const RunInfo& run, const std::filesystem::path& outDir,
                         const nlohmann::ordered_json& input)
{
    const ImageResult& result = drawn.result;
    StagedReport staged;
    staged.entry = imageEntry(drawn, run, input);
    staged.line = jsonLine(staged.entry);
    const std::vector<KaryogramPlacement> onSheet = run.karyogram && wantsKaryogram(result)
                                                        ? karyogramLayout(result, result.straightened)
                                                        : std::vector<KaryogramPlacement>();
    staged.page = StagedFile(outDir, pageDataFile(result.outputName), pageDataScript(result, staged.line, onSheet));
    staged.own = StagedFile(outDir, imageReportFile(result.outputName), staged.line + "\n");
    return staged;
}

// Commits the page's data, then the image's own file, which the entry names; when either fails
// the image is failed and `staged` holds the entry that says so. The own file's folder sync
// makes the names of the image's pictures and page data durable with its own.
void commitReport(StagedReport& staged, DrawnImage& drawn, const RunInfo& run, const nlohmann::ordered_json& input)
{
    std::string error = staged.page.commit(NameSync::byLaterCommit);
    if (error.empty())
        error = staged.own.commit();
    if (error.empty())
        return;
    noteFailure(drawn.result, error);
    staged.entry = imageEntry(drawn, run, input);
    staged.line = jsonLine(staged.entry);
}

// Encodes and writes the pictures drawn for `drawn`, draws and writes its profile plots, commits
// the overlay last, and notes the errors of the steps in their order: the overlay's encoding, the
// karyogram, a stop, the profile plots, the overlay's file.
void writeDrawnPictures(DrawnImage& drawn, const std::filesystem::path& outDir)
{
    ImageResult& result = drawn.result;
    StagedFile overlay;
    if (drawn.overlayWritten) {
        overlay = stageSpentPicture(outDir, overlayFile(result.outputName), std::move(drawn.overlay));
        noteFailure(result, overlay.error());
        drawn.overlayWritten = overlay.error().empty();
    }
    if (drawn.karyogramDrawn)
        noteFailure(result, writeSpentPicture(outDir, karyogramFile(result.outputName), std::move(drawn.karyogram),
                                              NameSync::byLaterCommit));
    if (drawn.stoppedWhileDrawn)
        noteFailure(result, kStoppedError);
    if (drawn.profilesWritten) {
        const std::string error = writeProfilePlots(result, outDir);
        noteFailure(result, error);
        drawn.profilesWritten = error.empty();
    }
    if (drawn.overlayWritten) {
        const std::string error = overlay.commit(NameSync::byLaterCommit);
        noteFailure(result, error);
        drawn.overlayWritten = error.empty();
    }
}

// An image analysed and drawn, waiting for its files to be made and written.
struct PendingImage {
    DrawnImage drawn;
    nlohmann::ordered_json input;
};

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
    // Each worker encodes its images' pictures and commits their files on a thread of its own,
    // in the order analysed, so that it analyses the next image meanwhile.
    void work()
    {
        TaskThread finisher;
        while (stopSignal() == 0) {
            const std::size_t index = next++;
            if (index >= jobs.size())
                return;
            processSafely(index, finisher);
            renewMemoryReserve();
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
    // written) still leaves the image an entry, so that no exception ends a worker. False when
    // `step` failed so.
    template <typename Step>
    bool runSafely(std::size_t index, const Step& step) noexcept
    {
        try {
            step();
            return true;
        } catch (const std::exception& failure) {
            addFailure(index, std::string("analysis failed: ") + failure.what());
        } catch (...) {
            addFailure(index, "analysis failed");
        }
        return false;
    }

    // An image that failed before it reached its TaskThread is done with here.
    void processSafely(std::size_t index, TaskThread& finisher) noexcept
    {
        if (!runSafely(index, [&] { process(index, finisher); }))
            showProgress();
    }

    void addFailure(std::size_t index, const std::string& error) noexcept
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

    void process(std::size_t index, TaskThread& finisher)
    {
        const ImageJob& job = jobs[index];
        nlohmann::ordered_json input = inputFingerprint(job.image);
        if (setup.resume) {
            std::optional<EarlierResult> earlier =
                earlierResult(setup.outDir, job.outputName, pathText(job.image), input, setup.run.settings);
            if (earlier) {
                const auto kept = std::make_shared<EarlierResult>(std::move(*earlier));
                finisher.post([this, index, kept] {
                    runSafely(index, [&] { record(kept->line, kept->counts); });
                    showProgress();
                });
                return;
            }
        }
        const auto pending = std::make_shared<PendingImage>();
        pending->drawn = analyseAndDraw(job, settings, setup);
        pending->input = std::move(input);
        finisher.post([this, index, pending] {
            runSafely(index, [&] { finish(index, *pending); });
            showProgress();
        });
    }

    // Writes the image's files, its pictures first and its own file last, and records the entry.
    void finish(std::size_t index, PendingImage& pending)
    {
        DrawnImage& drawn = pending.drawn;
        drawn = unlessItFails(jobs[index], [&] {
            writeDrawnPictures(drawn, setup.outDir);
            return std::move(drawn);
        });
        StagedReport report = stageReport(drawn, setup.run, setup.outDir, pending.input);
        commitReport(report, drawn, setup.run, pending.input);
        record(report.line, summaryOf(drawn.result), report.entry);
        noteFailedImage(drawn.result);
        if (setup.onResult)
            setup.onResult(index, drawn.result);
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
