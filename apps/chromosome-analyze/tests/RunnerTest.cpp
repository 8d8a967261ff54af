/*
 * Tests the batch runner from a list of jobs to the files on disk. The helpers build jobs from a
 * sample image and pass them to runJobs, and the tests then read back the per-image JSON, the
 * common report, the table and the page. They cover failing images, blocked output names, a stop
 * and its resumption, symlinks lying in the output folder and the exit code. The stop request is
 * state shared by the whole process, so a test that sets it clears it before going on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ScratchFolder.hpp"
#include "output/OutputFiles.hpp"
#include "output/OutputFolder.hpp"
#include "run/Inputs.hpp"
#include "run/Interruption.hpp"
#include "run/ProfilePlots.hpp"
#include "run/Runner.hpp"

using namespace chromosome_analyze;

namespace {

// The setup is taken by value, so a caller's setup stays as it was, and its folder and run record
// are overwritten here. Tests that need other settings call runJobs themselves, since this uses
// the defaults.
RunOutcome run(const std::vector<ImageJob>& jobs, const std::filesystem::path& outDir, RunSetup setup = {})
{
    setup.outDir = outDir;
    setup.run = newRun(AnalysisSettings{}, {});
    return runJobs(jobs, AnalysisSettings{}, setup);
}

// Links instead of copies are enough, because the inputs are only read. The images are named
// cell0.png, cell1.png and so on, and the tests use those stems as output names.
std::vector<ImageJob> sampleCopies(const std::filesystem::path& dir, int count)
{
    for (int i = 0; i < count; ++i)
        std::filesystem::create_symlink(SAMPLE_IMAGE, dir / ("cell" + std::to_string(i) + ".png"));
    return makeJobs(expandInputs({dir.string()}), {});
}

// Continues after the end of each match, so overlapping matches count once. An empty part would
// never advance and must not be passed.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The number found in the sample image. The expected table lines and profile plots are computed
// from it, so another sample image needs another number here.
constexpr std::size_t kSampleChromosomes = 12;

} // namespace

TEST(Runner, EveryInputGetsItsFileAndEntryWhateverFails)
{
    const auto inputs = freshFolder("every-input");
    const auto outDir = freshFolder("every-input-out");
    std::filesystem::copy_file(SAMPLE_IMAGE, inputs / "caf\xE9.png");
    std::filesystem::copy_file(SAMPLE_IMAGE, inputs / "throws.png");
    std::filesystem::copy_file(SAMPLE_IMAGE, inputs / "throws-anything.png");
    std::ofstream(inputs / "broken.png") << "not an image";
    RunSetup setup;
    setup.workers = 2;
    // One name throws a standard exception, whose message must reach the report, and another
    // throws an int, which has no message. Neither may end the run or cost the other images their
    // results.
    setup.analyse = [](const ImageJob& job, const AnalysisSettings& settings) {
        if (job.outputName == "throws")
            throw std::runtime_error("no memory left");
        if (job.outputName == "throws-anything")
            throw 42;
        return analyseImage(job, settings);
    };
    const RunOutcome outcome = run(makeJobs(expandInputs({inputs.string()}), {}), outDir, setup);

    const std::map<std::string, std::string> errors{
        {"broken", "cannot read the image (unknown format or damaged file)"},
        {"caf\\xE9", ""},
        {"throws", "analysis failed: no memory left"},
        {"throws-anything", "analysis failed"}};
    const nlohmann::json report = readJson(outDir / "report.json");
    ASSERT_EQ(report["images"].size(), errors.size());
    for (const auto& [name, error] : errors) {
        SCOPED_TRACE(name);
        const nlohmann::json own = readJson(outDir / (name + ".json"));
        // The map key is the escaped form of the name, so for the Latin-1 file this also checks
        // that the JSON holds readable escaped text and not the raw byte.
        EXPECT_EQ(own["file"], (inputs / name).string() + ".png");
        EXPECT_EQ(own["error"].is_null() ? "" : own["error"].get<std::string>(), error);
        EXPECT_EQ(own["run"]["id"], report["run"]["id"]);
        // Compares whole entries: the image's own file and its entry in the report must be equal,
        // and the entry must occur once.
        EXPECT_EQ(std::count(report["images"].begin(), report["images"].end(), own), 1);
    }
    EXPECT_EQ(outcome.summary.failedImages, 3);
    // Three of the four images failed, but one has chromosomes, so the code is 3 for a partial
    // result and not 1.
    EXPECT_EQ(exitCodeFor(outcome), 3);
}

// A file that cannot take its name (a folder with something in it lies there) fails its image;
// what the image's entry lists was written. With two such files the error names the one written
// first: the karyogram sheet before the overlay.
TEST(Runner, FileThatCannotBeRenamedIntoPlaceFailsItsImage)
{
    struct Case {
        const char* blocked;
        bool ownFileWritten;
        bool overlayListed;
        const char* alsoBlocked;
    };
    // A blocked page data file also keeps the image's JSON from being written, although the
    // overlay is there and listed. A blocked picture does the reverse: the JSON is written with
    // the error and without the overlay.
    for (const Case& c : {Case{"cell0-overlay.png", true, false, nullptr}, Case{"cell0-page.js", false, true, nullptr},
                          Case{"cell0.json", false, true, nullptr},
                          Case{"cell0-karyogram.png", true, false, "cell0-overlay.png"}}) {
        SCOPED_TRACE(c.blocked);
        const auto inputs = freshFolder("blocked");
        const auto outDir = freshFolder("blocked-out");
        // The folder inside matters: a rename cannot replace a directory that is not empty, so the
        // output cannot take this name.
        std::filesystem::create_directories(outDir / c.blocked / "inside");
        if (c.alsoBlocked != nullptr)
            std::filesystem::create_directories(outDir / c.alsoBlocked / "inside");
        const RunOutcome outcome = run(sampleCopies(inputs, 2), outDir);

        EXPECT_EQ(outcome.summary.failedImages, 1);
        const nlohmann::json report = readJson(outDir / "report.json");
        ASSERT_EQ(report["images"].size(), 2U);
        const nlohmann::json& entry = report["images"][0];
        EXPECT_EQ(entry["error"].get<std::string>().rfind("cannot write " + (outDir / c.blocked).string(), 0), 0U);
        EXPECT_EQ(entry["outputs"]["overlay"].is_string(), c.overlayListed);
        EXPECT_EQ(std::filesystem::is_regular_file(outDir / "cell0-overlay.png"), c.overlayListed);
        EXPECT_EQ(std::filesystem::is_regular_file(outDir / "cell0.json"), c.ownFileWritten);
        if (c.ownFileWritten) {
            // The file must hold the error as well, so that reading it alone does not suggest a
            // complete result.
            EXPECT_EQ(readJson(outDir / "cell0.json"), entry);
        }
        EXPECT_TRUE(report["images"][1]["error"].is_null());
        const std::vector<std::string> left = namesIn(outDir);
        // The write that failed at its rename must also remove the temporary file it had prepared.
        EXPECT_EQ(std::count_if(left.begin(), left.end(), isTemporaryName), 0);
    }
}

TEST(Runner, StoppedRunListsTheRestAndResumeFinishesIt)
{
    const auto inputs = freshFolder("stopped");
    const auto outDir = freshFolder("stopped-out");
    const std::vector<ImageJob> jobs = sampleCopies(inputs, 4);
    RunSetup setup;
    // Stopped once the second image is analysed, before the third is taken up.
    setup.analyse = [](const ImageJob& job, const AnalysisSettings& settings) {
        AnalysedImage analysed = analyseImage(job, settings);
        // The request comes after the analysis has finished but before the runner gets the result
        // back, which is the moment between analysing and drawing.
        if (job.outputName == "cell1")
            requestStop(SIGINT);
        return analysed;
    };
    const RunOutcome stopped = run(jobs, outDir, setup);
    // The request would otherwise still stand when the resumed run starts below, and that run
    // would stop as well.
    requestStop(0);
    EXPECT_EQ(stopped.stopSignal, SIGINT);
    EXPECT_EQ(exitCodeFor(stopped), 128 + SIGINT);
    // Of the four images only cell2 and cell3 count as not analysed. cell1 was analysed and is
    // listed with an error of its own.
    EXPECT_EQ(stopped.summary.notAnalysed, 2);
    const nlohmann::json report = readJson(outDir / "report.json");
    ASSERT_EQ(report["images"].size(), 4U);
    EXPECT_EQ(report["images"][3]["error"], "not analysed: the run was stopped by SIGINT");
    // The image analysed as the stop came is given up undrawn, not kept without its overlay.
    EXPECT_EQ(report["images"][1]["error"], kStoppedError);
    EXPECT_EQ(report["stopped_by_signal"], SIGINT);
    EXPECT_FALSE(std::filesystem::exists(outDir / "cell2.json"));
    // The table holds the analysed images' chromosomes, the page every image.
    EXPECT_EQ(occurrences(contents(outDir / "chromosomes.csv"), "\r\n"), 1 + 2 * kSampleChromosomes);
    EXPECT_EQ(occurrences(contents(outDir / "report.html"), "\"file\":"), 4U);
    // A killed run leaves its page index stream behind under a temporary name.
    const std::string orphan = temporaryName();
    std::ofstream(outDir / orphan) << "{\"file\":\"orphan\"}";

    // A cut file is no result: that image is analysed again, the whole one is kept as it is.
    const std::string first = contents(outDir / "cell0.json");
    const std::string second = contents(outDir / "cell1.json");
    // Half of the text is not valid JSON, so the resumed run cannot take it for a result although
    // the file exists.
    std::ofstream(outDir / "cell1.json") << second.substr(0, second.size() / 2);
    std::set<std::string> kept; // as the program clears the folder before resuming
    for (const ImageJob& job : jobs)
        kept.insert(job.outputName);
    // Has to run before the resumed run. The names of all four jobs are passed, so that what cell0
    // already has is not cleared away as stale.
    removeStaleOutputs(outDir, kept);
    RunSetup resume;
    resume.resume = true;
    const RunOutcome resumed = run(jobs, outDir, resume);
    EXPECT_EQ(resumed.summary.images, 4);
    EXPECT_EQ(resumed.summary.failedImages, 0);
    EXPECT_EQ(exitCodeFor(resumed), 0);
    // Byte equality shows that the entry was taken over and not written afresh by the second run.
    EXPECT_EQ(contents(outDir / "cell0.json"), first);
    const nlohmann::json redone = readJson(outDir / "cell1.json");
    EXPECT_EQ(redone["run"]["id"], readJson(outDir / "report.json")["run"]["id"]);
    EXPECT_TRUE(std::filesystem::exists(outDir / "cell3.json"));
    // All four images now have their chromosomes in the table: 1 + 4 * 12 = 49 lines, with those
    // of cell0 taken from the first run.
    EXPECT_EQ(occurrences(contents(outDir / "chromosomes.csv"), "\r\n"), 1 + 4 * kSampleChromosomes);
    EXPECT_EQ(occurrences(contents(outDir / "report.html"), "\"name\":\"cell"), 4U);
    EXPECT_TRUE(std::filesystem::exists(outDir / "cell0-page.js"));
    const std::vector<std::string> left = namesIn(outDir);
    EXPECT_EQ(std::count_if(left.begin(), left.end(), isTemporaryName), 0);

    const auto uninterrupted = freshFolder("stopped-whole-out");
    run(jobs, uninterrupted);
    // A run that was stopped and resumed must end with the same page as one that ran through, down
    // to the byte.
    EXPECT_EQ(contents(outDir / "report.html"), contents(uninterrupted / "report.html"));
}

TEST(Runner, PlantedSymlinksInTheOutputFolderAreNotFollowed)
{
    const auto victims = freshFolder("victims");
    const auto outDir = freshFolder("planted");
    for (const char* name : {"report.json", "metaphase.json", "metaphase-overlay.png"}) {
        std::ofstream(victims / name) << "keep";
        std::filesystem::create_symlink(victims / name, outDir / name);
    }
    const RunOutcome outcome = run(makeJobs(expandInputs({SAMPLE_IMAGE}), {}), outDir);
    EXPECT_EQ(exitCodeFor(outcome), 0);
    for (const char* name : {"report.json", "metaphase.json", "metaphase-overlay.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(contents(victims / name), "keep");
        // The link must have been replaced by a real file. Together with the unchanged target this
        // shows that the output took the name and was not written through the link.
        EXPECT_FALSE(std::filesystem::is_symlink(outDir / name));
    }
}

TEST(Runner, ImageOfTheLongestNameGetsEveryOutput)
{
    const auto dir = freshFolder("longest-name");
    const auto outDir = freshFolder("longest-name-out");
    // 251 characters and the four of ".png" make 255. Adding "-overlay.png" to the full stem would
    // give 263, so the output name has to be shorter than the stem for the files to exist.
    const std::string stem(251, 'n'); // with ".png", as long as a file name may be
    std::filesystem::create_symlink(SAMPLE_IMAGE, dir / (stem + ".png"));
    const std::vector<ImageJob> jobs = makeJobs(expandInputs({dir.string()}), {});
    EXPECT_EQ(exitCodeFor(run(jobs, outDir)), 0);
    const std::string name = jobs.front().outputName;
    for (const std::string& file : {imageReportFile(name), overlayFile(name), karyogramFile(name), pageDataFile(name)}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(std::filesystem::is_regular_file(outDir / file));
    }
}

TEST(Runner, ProfilePlotsGoInTheImagesFolderWhichResumeKeeps)
{
    const auto outDir = freshFolder("plots");
    AnalysisSettings settings;
    settings.profiles = true;
    RunSetup setup;
    setup.outDir = outDir;
    setup.run = newRun(settings, {});
    const std::vector<ImageJob> jobs = makeJobs(expandInputs({SAMPLE_IMAGE}), {});
    std::filesystem::create_directory(outDir / "metaphase-profiles");
    // The image has 12 chromosomes, so no new plot overwrites number 99. It disappears only if the
    // folder is cleared before the plots are written.
    std::ofstream(outDir / "metaphase-profiles" / "99.png") << "an earlier run's plot";
    ASSERT_EQ(exitCodeFor(runJobs(jobs, settings, setup)), 0);

    std::vector<std::string> plots;
    for (std::size_t id = 1; id <= kSampleChromosomes; ++id)
        plots.push_back(std::to_string(id) + ".png");
    // The names are compared in text order, in which 10.png comes before 2.png.
    std::sort(plots.begin(), plots.end());
    EXPECT_EQ(namesIn(outDir / "metaphase-profiles"), plots);
    EXPECT_EQ(readJson(outDir / "metaphase.json")["outputs"]["profiles"], "metaphase-profiles");

    // As the program does before a resumed run: the kept image's folder stays, and so does its entry.
    const std::string entry = contents(outDir / "metaphase.json");
    removeStaleOutputs(outDir, {"metaphase"});
    setup.resume = true;
    setup.run = newRun(settings, {});
    ASSERT_EQ(exitCodeFor(runJobs(jobs, settings, setup)), 0);
    // The second pass has a new run record, so an unchanged entry shows that the image was not
    // analysed again.
    EXPECT_EQ(contents(outDir / "metaphase.json"), entry);
    EXPECT_EQ(namesIn(outDir / "metaphase-profiles"), plots);
}

TEST(Runner, StopGivesUpTheProfilePlotsNotYetDrawn)
{
    const auto outDir = freshFolder("plots-stopped");
    AnalysisSettings settings;
    settings.profiles = true;
    const std::vector<ImageJob> jobs = makeJobs(expandInputs({SAMPLE_IMAGE}), {});
    const ImageResult result = analyseImage(jobs.front(), settings).result;
    ASSERT_EQ(result.chromosomes.size(), kSampleChromosomes);

    // The analysis above is already complete, so the stop affects only the drawing, and no plot
    // may be started.
    requestStop(SIGINT);
    const std::string error = writeProfilePlots(result, outDir);
    requestStop(0);
    EXPECT_EQ(error, kStoppedError);
    EXPECT_TRUE(namesIn(outDir / "metaphase-profiles").empty());
}

TEST(Runner, ProfilePlotsAreNeverWrittenThroughAPlantedSymlink)
{
    const auto victims = freshFolder("plot-victims");
    const auto outDir = freshFolder("plot-planted");
    std::ofstream(victims / "1.png") << "keep";
    // Here the folder itself is the link, so a plot written to 1.png inside it would land on the
    // file of that name among the victims.
    std::filesystem::create_directory_symlink(victims, outDir / "metaphase-profiles");
    AnalysisSettings settings;
    settings.profiles = true;
    RunSetup setup;
    setup.outDir = outDir;
    setup.run = newRun(settings, {});
    const RunOutcome outcome = runJobs(makeJobs(expandInputs({SAMPLE_IMAGE}), {}), settings, setup);

    EXPECT_EQ(outcome.summary.failedImages, 1);
    EXPECT_EQ(readJson(outDir / "metaphase.json")["error"],
              "cannot write the profile plots: cannot write in the folder " + (outDir / "metaphase-profiles").string() +
                  ": it is a symlink");
    // The failure is recorded in the image's own JSON, which is still written, but the profiles
    // folder is not listed as an output.
    EXPECT_TRUE(readJson(outDir / "metaphase.json")["outputs"]["profiles"].is_null());
    EXPECT_EQ(namesIn(victims), std::vector<std::string>{"1.png"});
    EXPECT_EQ(contents(victims / "1.png"), "keep");
    // Unlike a linked output file, which is replaced, a linked folder is left as it is and its
    // image fails.
    EXPECT_TRUE(std::filesystem::is_symlink(outDir / "metaphase-profiles"));
}

TEST(Runner, ExitCodeSaysHowMuchWasAnalysed)
{
    struct Case {
        const char* what;
        int failedImages;
        int chromosomes;
        int failedChromosomes;
        int stopSignal;
        int exitCode;
    };
    // Code 1 means that no chromosome was analysed, either because all 5 of 5 failed or because
    // there were none. Code 3 means that something failed but results remain. A stop gives 128
    // plus the signal number, so SIGTERM with number 15 gives 143.
    const Case cases[] = {{"all analysed", 0, 12, 0, 0, 0},        {"an image failed", 1, 12, 0, 0, 3},
                          {"a chromosome failed", 0, 12, 1, 0, 3}, {"every chromosome failed", 0, 5, 5, 0, 1},
                          {"no image readable", 2, 0, 0, 0, 1},    {"stopped by SIGTERM", 0, 12, 0, SIGTERM, 143}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOutcome outcome;
        // With two images in each row, one failed image is a partial failure and two are a total
        // one.
        outcome.summary.images = 2;
        outcome.summary.failedImages = c.failedImages;
        outcome.summary.chromosomes = c.chromosomes;
        outcome.summary.failedChromosomes = c.failedChromosomes;
        outcome.stopSignal = c.stopSignal;
        EXPECT_EQ(exitCodeFor(outcome), c.exitCode);
    }
}
