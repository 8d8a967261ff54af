/*
 * Runs the jobs on a pool of threads and writes their files. Each worker draws the next job index,
 * analyses that image, writes its pictures and then its one-line report, and stores the result in
 * the slot of that index. Failed writes and standard exceptions are kept as the image's error, so
 * the run goes on. The run's report is a separate call that takes the finished results.
 */
#include "Runner.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>

#include "Drawing.hpp"
#include "OutputFiles.hpp"
#include "PngEncoding.hpp"
#include "Report.hpp"

namespace chromosome_analyze {

namespace {

constexpr int kReportIndent = 2;
// Chosen by measurement (docs/performance.md): unfiltered rows at zlib level 2 come within 5 %
// of the size of OpenCV's level 6 on real spreads (or smaller) and 1.8 to 6 times faster.
constexpr int kPngLevel = 2;

bool writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool writePicture(const std::filesystem::path& path, const cv::Mat& picture)
{
    const std::vector<uchar> png = encodePng(picture, kPngLevel);
    // Returning before the file is opened leaves an existing file of that name untouched when
    // encoding fails.
    if (png.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

// Keeps the first error only: a reason from the analysis or an earlier write is not replaced by a
// later failed path.
void noteFailure(ImageResult& result, const std::filesystem::path& path)
{
    if (result.error.empty())
        result.error = "cannot write " + path.string();
}

void writePictures(const AnalysedImage& analysed, const AnalysisSettings& settings, const std::filesystem::path& outDir,
                   ImageResult& result)
{
    const std::filesystem::path overlay = outDir / overlayFile(result.outputName);
    if (!writePicture(overlay, drawOverlay(analysed.grey, result)))
        noteFailure(result, overlay);
    if (!settings.profiles)
        return;
    for (const ChromosomeResult& chromosome : result.chromosomes) {
        const cv::Mat plot = drawProfilePlot(chromosome);
        // An empty plot means there is nothing to draw for this chromosome, which is not a
        // failure.
        if (plot.empty())
            continue;
        const std::filesystem::path path = outDir / profilePlotFile(result.outputName, chromosome.id);
        if (!writePicture(path, plot))
            noteFailure(result, path);
    }
}

// The image's own report is one line, so that the reports of runs split over many machines
// concatenate into JSON Lines.
void writeImageReport(const std::filesystem::path& outDir, ImageResult& result)
{
    const std::filesystem::path path = outDir / imageReportFile(result.outputName);
    if (!writeText(path, imageToJson(result).dump() + "\n"))
        noteFailure(result, path);
}

ImageResult analyseAndWrite(const ImageJob& job, const AnalysisSettings& settings, const std::filesystem::path& outDir)
{
    AnalysedImage analysed = analyseImage(job, settings);
    // Only the result is moved out; `analysed.grey` is still needed for the overlay below.
    ImageResult result = std::move(analysed.result);
    if (!analysed.grey.empty())
        writePictures(analysed, settings, outDir, result);
    // Written after the pictures, so that their failures appear in the JSON. A failure of this
    // write itself shows only in the returned result.
    writeImageReport(outDir, result);
    return result;
}

// One image must never stop the others: whatever escapes (an allocation failure, an OpenCV
// error on a strange file) becomes that image's error.
ImageResult processJob(const ImageJob& job, const AnalysisSettings& settings, const std::filesystem::path& outDir)
{
    try {
        return analyseAndWrite(job, settings, outDir);
    } catch (const std::exception& failure) {
        // The partial result is lost when the exception unwinds, so a new one is built from the
        // job, with its names and the reason but no chromosomes.
        ImageResult result;
        result.file = job.image.string();
        result.outputName = job.outputName;
        result.error = std::string("analysis failed: ") + failure.what();
        return result;
    }
}

} // namespace

std::vector<ImageResult> runJobs(const std::vector<ImageJob>& jobs, const AnalysisSettings& settings,
                                 const std::filesystem::path& outDir, unsigned workers,
                                 const ProgressCallback& progress)
{
    // Sized before the threads start: each worker writes to its own elements, so no lock is needed
    // and nothing reallocates under them.
    std::vector<ImageResult> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    std::mutex progressMutex;
    const auto work = [&] {
        // The atomic increment returns the old value, so each index goes to exactly one worker. A
        // worker ends when its index passes the last job.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            results[i] = processJob(jobs[i], settings, outDir);
            // Held over the count and the callback, so calls come one at a time with `done` rising
            // by one. The callback must not throw: it runs outside processJob's try block, and an
            // exception leaving a thread ends the program.
            const std::lock_guard<std::mutex> lock(progressMutex);
            ++done;
            if (progress)
                progress(done, jobs.size());
        }
    };
    std::vector<std::thread> pool;
    // 8 workers for 3 jobs start 3 threads; 0 workers, or no jobs at all, still start one.
    const std::size_t threads = std::max<std::size_t>(1, std::min<std::size_t>(workers, jobs.size()));
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back(work);
    // The workers hold references to this function's locals, so all must finish before it returns.
    for (std::thread& thread : pool)
        thread.join();
    return results;
}

bool writeRunReport(const std::vector<ImageResult>& results, const std::filesystem::path& outDir)
{
    return writeText(outDir / kRunReportFile, reportToJson(results).dump(kReportIndent) + "\n");
}

} // namespace chromosome_analyze
