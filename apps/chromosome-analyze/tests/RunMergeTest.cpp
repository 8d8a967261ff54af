/*
 * Tests joining several finished runs into one output folder. writeRun makes small synthetic runs
 * through the same report functions the merge later reads from, and mergeRuns then combines them
 * into a new folder. The tests follow an image that occurs in two runs, output names that collide
 * between runs, and runs that cannot be joined. In the last case the error text is checked and the
 * merged folder must not exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Version.hpp"
#include "report/PageData.hpp"
#include "report/ReportStream.hpp"
#include "run/RunMerge.hpp"
#include "ScratchFolder.hpp"

using namespace chromosome_analyze;
namespace fs = std::filesystem;

namespace {

constexpr int kPictureSide = 8;

// The file is the identity by which the merge finds duplicates, while the output name is the stem
// of the files on disk and may clash between different images.
struct FakeImage {
    std::string file;
    std::string outputName;
    bool analysed = true; ///< false: listed as one the run was stopped before
};

// The defaults give runs that can be merged with one another; a test changes just the field whose
// effect it looks at.
struct FakeRun {
    std::string started = "2026-01-01T00:00:00Z";
    AnalysisSettings settings;
    std::string version = kVersion;
};

// A finished run in `dir` as the program leaves one: per-image files, an overlay per image
// holding the run's folder name (so that a test sees whose was kept) and the streamed report.
void writeRun(const fs::path& dir, const std::vector<FakeImage>& images, const FakeRun& fake = {})
{
    fs::create_directories(dir);
    RunInfo run = newRun(fake.settings, {});
    // These must be set before the stream is opened and before an entry is made, because both take
    // the run record and would otherwise carry the values from newRun.
    run.started = fake.started;
    run.version = fake.version;
    ReportStream report(dir, run);
    for (const FakeImage& image : images) {
        if (!image.analysed) {
            Summary counts;
            // An image that was not reached still counts as an image and as a failed one, so all
            // three counts become 1. It gets a report entry but no files of its own.
            counts.images = counts.failedImages = counts.notAnalysed = 1;
            report.add(jsonLine(notAnalysedToJson(image.file, run, "not analysed: the run was stopped by SIGTERM")),
                       counts);
            continue;
        }
        ImageResult result;
        result.file = image.file;
        result.outputName = image.outputName;
        result.width = result.height = kPictureSide;
        // One line serves the image's own file, its page data and the report, so the three agree
        // exactly. The tests rely on this when they compare a merged file with its entry in the
        // report.
        const std::string line = jsonLine(imageToJson(result, run));
        std::ofstream(dir / (image.outputName + ".json")) << line << "\n";
        std::ofstream(dir / (image.outputName + "-overlay.png")) << dir.filename().string();
        std::ofstream(dir / (image.outputName + "-page.js")) << pageDataScript(result, line, {});
        report.add(line, summaryOf(result));
    }
    ASSERT_EQ(report.finish(0), "");
}

// Returns all matches and not just the first, so that callers can tell an image listed once from
// one listed twice or not at all.
std::vector<nlohmann::json> entriesOf(const nlohmann::json& report, const std::string& file)
{
    std::vector<nlohmann::json> found;
    std::copy_if(report["images"].begin(), report["images"].end(), std::back_inserter(found),
                 [&](const nlohmann::json& entry) { return entry["file"] == file; });
    return found;
}

} // namespace

TEST(RunMerge, KeepsEachImageOnceFromTheRightRun)
{
    struct RunOfX {
        std::string name;
        std::string started;
        bool analysed;
    };
    struct Case {
        const char* name;
        std::vector<RunOfX> runs; // in command-line order
        std::string kept;
    };
    // The start time decides between complete results, and the place on the command line decides
    // only when the times are equal. In the second row the newer run merely lists the image as not
    // analysed, so the older result is kept.
    const Case cases[] = {
        {"the newer run wins whatever the order",
         {{"late", "2026-02-01T00:00:00Z", true}, {"early", "2026-01-01T00:00:00Z", true}},
         "late"},
        {"a complete result beats a newer run that never started the image",
         {{"early", "2026-01-01T00:00:00Z", true}, {"late", "2026-02-01T00:00:00Z", false}},
         "early"},
        {"runs started in the same second: the later on the command line",
         {{"one", "2026-01-01T00:00:00Z", true}, {"two", "2026-01-01T00:00:00Z", true}},
         "two"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path root = freshFolder("merge-choice");
        std::vector<fs::path> runDirs;
        for (const RunOfX& run : row.runs) {
            runDirs.push_back(root / run.name);
            FakeRun fake;
            fake.started = run.started;
            // Each run holds the shared x.png and one image of its own. The latter shows that
            // choosing between the duplicates does not drop the rest of the losing run.
            writeRun(runDirs.back(), {{"x.png", "x", run.analysed}, {"only-" + run.name + ".png", "only-" + run.name}},
                     fake);
        }
        std::vector<MergeDuplicate> duplicates;
        const MergeOutcome outcome =
            mergeRuns(root / "merged", runDirs, [&](const MergeDuplicate& duplicate) { duplicates.push_back(duplicate); });

        ASSERT_EQ(outcome.error, "");
        const nlohmann::json report = readJson(root / "merged" / "report.json");
        // Two runs with two images each give four entries, of which the two for x.png become one,
        // so three remain.
        EXPECT_EQ(report["images"].size(), 1 + row.runs.size());
        EXPECT_EQ(report["summary"]["images"], 1 + row.runs.size());
        EXPECT_EQ(report["summary"]["not_analysed"], 0);
        EXPECT_EQ(report["run"]["version"], kVersion);
        for (const RunOfX& run : row.runs)
            EXPECT_EQ(entriesOf(report, "only-" + run.name + ".png").size(), 1U);
        const std::vector<nlohmann::json> x = entriesOf(report, "x.png");
        ASSERT_EQ(x.size(), 1U);
        EXPECT_EQ(readJson(root / "merged" / "x.json"), x.front());
        // The overlay holds the name of the run folder it was written in, which shows that the
        // picture files come from the same run as the chosen entry.
        EXPECT_EQ(contents(root / "merged" / "x-overlay.png"), row.kept);
        ASSERT_EQ(duplicates.size(), 1U);
        EXPECT_EQ(outcome.duplicates, 1U);
        EXPECT_EQ(duplicates.front().kept, root / row.kept);
    }
}

TEST(RunMerge, GivesOutputNamesTakenTwiceTheProgramsSuffix)
{
    const fs::path root = freshFolder("merge-names");
    writeRun(root / "one", {{"a/cell.png", "cell"}});
    // The second image here already owns the name that the first one gets once cell is taken. The
    // merge must therefore find another for it: b/cell.png becomes cell-2 and b/cell-2.png becomes
    // cell-2-2.
    writeRun(root / "two", {{"b/cell.png", "cell"}, {"b/cell-2.png", "cell-2"}});
    fs::create_directories(root / "two" / "cell-profiles");
    std::ofstream(root / "two" / "cell-profiles" / "1.png") << "plot";
    // A link among the plots points outside the run folder. The merged folder must get neither the
    // link nor a copy of its target.
    fs::create_symlink("/etc/hostname", root / "two" / "cell-profiles" / "2.png");
    fs::create_directories(root / "merged");
    // A genuine per-image file under a name that none of the merged images has, as an earlier
    // merge into this folder could leave it.
    fs::copy_file(root / "two" / "cell.json", root / "merged" / "stale.json");

    ASSERT_EQ(mergeRuns(root / "merged", {root / "one", root / "two"}).error, "");

    const nlohmann::json report = readJson(root / "merged" / "report.json");
    const std::vector<std::pair<std::string, std::string>> owners{
        {"a/cell.png", "cell"}, {"b/cell.png", "cell-2"}, {"b/cell-2.png", "cell-2-2"}};
    for (const auto& [file, name] : owners) {
        SCOPED_TRACE(file);
        const std::vector<nlohmann::json> entry = entriesOf(report, file);
        ASSERT_EQ(entry.size(), 1U);
        EXPECT_EQ(entry.front()["outputs"]["report"], name + ".json");
        EXPECT_EQ(entry.front()["outputs"]["overlay"], name + "-overlay.png");
        EXPECT_EQ(readJson(root / "merged" / (name + ".json")), entry.front());
        EXPECT_TRUE(fs::exists(root / "merged" / (name + "-overlay.png")));
        // The page data names the image and holds its entry, as the report now has it.
        const std::string line = contents(root / "merged" / (name + ".json"));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The last character of the line is its newline, which the page data does not hold
        // inside the call.
        EXPECT_EQ(contents(root / "merged" / (name + "-page.js")).rfind("chromosomePage.load(\"" + name + "\", " +
                                                                        line.substr(0, line.size() - 1) + ", "),
                  0U);
    }
    EXPECT_TRUE(fs::exists(root / "merged" / "chromosomes.csv"));
    EXPECT_TRUE(fs::exists(root / "merged" / "report.html"));
    // The profile folder has to move to the new name along with its image, or the plots would
    // appear to belong to a/cell.png.
    EXPECT_EQ(contents(root / "merged" / "cell-2-profiles" / "1.png"), "plot");
    // symlink_status looks at the link itself. A plain exists would follow it and report false for
    // a dangling link that had been copied after all.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "merged" / "cell-2-profiles" / "2.png")));
    EXPECT_FALSE(fs::exists(root / "merged" / "cell-profiles"));
    EXPECT_FALSE(fs::exists(root / "merged" / "stale.json"));
}

TEST(RunMerge, RefusesRunsItCannotJoinAndWritesNothing)
{
    const auto otherSettings = [] {
        FakeRun fake;
        fake.settings.minArea = 99;
        return fake;
    };
    const auto otherVersion = [] {
        FakeRun fake;
        fake.version = "0.9.0";
        return fake;
    };
    struct Case {
        const char* name;
        // Builds whatever the case needs beside run a and returns the folders to merge. It is a
        // function because the root folder is set up anew for each case.
        std::function<std::vector<fs::path>(const fs::path& root)> runs;
        std::string error;
    };
    const Case cases[] = {
        {"other settings",
         [&](const fs::path& root) {
             writeRun(root / "b", {{"b.png", "b"}}, otherSettings());
             return std::vector<fs::path>{root / "a", root / "b"};
         },
         "other settings than " + (scratchRoot() / "merge-refused" / "a").string() + " (min_area)"},
        {"another version",
         [&](const fs::path& root) {
             writeRun(root / "b", {{"b.png", "b"}}, otherVersion());
             return std::vector<fs::path>{root / "a", root / "b"};
         },
         "was made by version 0.9.0"},
        {"an entry another version made, kept by --resume",
         [&](const fs::path& root) {
             writeRun(root / "b", {{"b.png", "b"}}, otherVersion());
             std::string report = contents(root / "b" / "report.json");
             const std::string oldRun = "\"version\":\"0.9.0\"";
             const std::string newRun = std::string("\"version\":\"") + kVersion + "\"";
             // The first match is replaced, and the report's own run record comes before its
             // images. The entry of b.png keeps 0.9.0, so the report looks current while one
             // result in it is not.
             report.replace(report.find(oldRun), oldRun.size(), newRun); // the report's own run only
             std::ofstream(root / "b" / "report.json") << report;
             return std::vector<fs::path>{root / "a", root / "b"};
         },
         "holds b.png as another version made it"},
        {"a run without its report",
         [](const fs::path& root) {
             fs::create_directories(root / "b");
             return std::vector<fs::path>{root / "a", root / "b"};
         },
         "has no report: the run did not finish"},
        {"a report cut short",
         [](const fs::path& root) {
             const std::string whole = contents(root / "a" / "report.json");
             fs::create_directories(root / "b");
             // The text is cut just before the bracket that closes the image list, so the entries
             // are whole but the JSON is not.
             std::ofstream(root / "b" / "report.json") << whole.substr(0, whole.find("\n],"));
             return std::vector<fs::path>{root / "a", root / "b"};
         },
         "ends early"},
        {"a run given twice",
         [](const fs::path& root) { return std::vector<fs::path>{root / "a", root / "." / "a"}; },
         "is given twice"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path root = freshFolder("merge-refused");
        // Run a has to be written before the case's function is called, because the cut report is
        // made from a's report.
        writeRun(root / "a", {{"a.png", "a"}});
        const MergeOutcome outcome = mergeRuns(root / "merged", row.runs(root));
        EXPECT_NE(outcome.error.find(row.error), std::string::npos) << outcome.error;
        // The folder is not created beforehand, so its absence shows that the refusal came before
        // the first write.
        EXPECT_FALSE(fs::exists(root / "merged"));
    }
}
