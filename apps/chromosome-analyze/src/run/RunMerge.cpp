#include "run/RunMerge.hpp"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "output/FileCopy.hpp"
#include "output/OutputFiles.hpp"
#include "output/OutputFolder.hpp"
#include "output/OutputFolderClaim.hpp"
#include "output/PathText.hpp"
#include "output/Subfolder.hpp"
#include "report/ChromosomeTable.hpp"
#include "report/PageData.hpp"
#include "report/ReportPage.hpp"
#include "report/ReportStream.hpp"
#include "report/RunReportReader.hpp"
#include "run/Inputs.hpp"

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kReportSuffix = ".json";

// The run whose entry of an image the merge keeps.
struct Choice {
    std::uint32_t run = 0;
    bool complete = false;
    bool written = false;
};

// A kept image's output name in the merged folder and, when that differs from its own, its
// entry's line before and after.
struct Renamed {
    std::string merged;
    std::string oldLine;
    std::string newLine;
};

// A run's identity as the merge checks it: what the report's run object says.
struct RunIdentity {
    std::string started;
    std::string version;
    Json settings;
};

RunIdentity identityOf(const Json& run)
{
    RunIdentity identity;
    identity.started = run.value("started", std::string());
    // Reports from before the version was recorded count as one unknown version.
    identity.version = run.value("version", std::string("unknown"));
    identity.settings = run.contains("settings") ? run["settings"] : Json();
    return identity;
}

std::string differingSettings(const Json& one, const Json& other)
{
    std::set<std::string> keys;
    for (const Json* settings : {&one, &other})
        if (settings->is_object())
            for (const auto& item : settings->items())
                keys.insert(item.key());
    std::string names;
    for (const std::string& key : keys)
        if (!one.contains(key) || !other.contains(key) || one[key] != other[key])
            names += (names.empty() ? "" : ", ") + key;
    return names;
}

std::string mismatch(const std::filesystem::path& run, const RunIdentity& identity, const std::filesystem::path& first,
                     const RunIdentity& reference)
{
    if (identity.version != reference.version)
        return pathText(run) + " was made by version " + identity.version + ", " + pathText(first) +
               " by version " + reference.version + "; merge only runs of one version";
    if (identity.settings != reference.settings)
        return pathText(run) + " was made with other settings than " + pathText(first) + " (" +
               differingSettings(identity.settings, reference.settings) + "); merge only runs of the same settings";
    return {};
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Each output file of the image, named after `name`, is named after `merged` instead.
void renameOutputs(Json& outputs, const std::string& name, const std::string& merged)
{
    for (auto& item : outputs.items()) {
        Json& file = item.value();
        if (file.is_string() && file.get<std::string>().compare(0, name.size(), name) == 0)
            file = merged + file.get<std::string>().substr(name.size());
    }
}

// An entry kept by --resume carries the run that made it; entries from before the version was
// recorded say nothing, and their run's report speaks for them.
bool madeByVersion(const Json& entry, const std::string& version)
{
    if (!entry.contains("run") || !entry["run"].is_object() || !entry["run"].contains("version"))
        return true;
    return entry["run"]["version"] == version;
}

bool isComplete(const Json& entry) { return !entry["outputs"].is_null(); }

// Whether the entry of `run` replaces the one chosen so far.
bool replaces(const Choice& chosen, std::uint32_t run, bool complete, const std::vector<RunIdentity>& runs)
{
    if (complete != chosen.complete)
        return complete;
    return runs[run].started >= runs[chosen.run].started;
}

class Merge {
public:
    Merge(const std::filesystem::path& outDir, const std::vector<std::filesystem::path>& runDirs,
          const DuplicateCallback& onDuplicate)
        : outDir(outDir), runDirs(runDirs), onDuplicate(onDuplicate)
    {
    }

    MergeOutcome run()
    {
        if (checkFolders() && chooseWinners() && prepareOutput())
            writeMerged();
        return outcome;
    }

private:
    bool fail(const std::string& error)
    {
        if (outcome.error.empty())
            outcome.error = error;
        return false;
    }

    // Notes `error`, if any; true when there was none.
    bool succeeded(const std::string& error)
    {
        if (!error.empty())
            fail(error);
        return error.empty();
    }

    bool checkFolders()
    {
        std::set<std::filesystem::path> seen;
        std::error_code ignored;
        const std::filesystem::path out = std::filesystem::weakly_canonical(outDir, ignored);
        for (const std::filesystem::path& runDir : runDirs) {
            const std::filesystem::path canonical = std::filesystem::weakly_canonical(runDir, ignored);
            if (canonical == out)
                return fail("the merged folder " + pathText(outDir) + " is one of the runs");
            if (!seen.insert(canonical).second)
                return fail(pathText(runDir) + " is given twice");
        }
        return true;
    }

    // First pass: every run's identity checked, and for each image the run whose entry is kept.
    bool chooseWinners()
    {
        std::string line;
        Json entry;
        for (std::uint32_t run = 0; run < runDirs.size(); ++run) {
            RunReportReader reader(runDirs[run]);
            if (!reader.error().empty())
                return fail(reader.error());
            runs.push_back(identityOf(reader.run()));
            const std::string problem = mismatch(runDirs[run], runs.back(), runDirs.front(), runs.front());
            if (!problem.empty())
                return fail(problem);
            while (reader.next(line, entry)) {
                if (!madeByVersion(entry, runs.front().version))
                    return fail(pathText(runDirs[run]) + " holds " + entry["file"].get<std::string>() +
                                " as another version made it (kept by --resume); merge only runs of one version");
                choose(entry["file"].get<std::string>(), run, isComplete(entry));
            }
            if (!reader.error().empty())
                return fail(reader.error());
        }
        return true;
    }

    void choose(const std::string& file, std::uint32_t run, bool complete)
    {
        const auto [found, added] = choices.try_emplace(file, Choice{run, complete});
        Choice& chosen = found->second;
        // An image a run was given twice stays as that run listed it.
        if (added || chosen.run == run)
            return;
        ++outcome.duplicates;
        const std::uint32_t earlier = chosen.run;
        const bool replace = replaces(chosen, run, complete, runs);
        if (replace)
            chosen = Choice{run, complete};
        if (onDuplicate)
            onDuplicate({file, runDirs[replace ? run : earlier], runDirs[replace ? earlier : run]});
    }

    bool prepareOutput()
    {
        // Held until the merge is done: the merged folder is claimed as a run's would be.
        claim.emplace(outDir);
        if (!claim->error().empty())
            return fail(claim->error());
        removeStaleOutputs(outDir, {});
        return true;
    }

    // Second pass: each kept entry, its per-image file and its pictures into the merged folder.
    void writeMerged()
    {
        report.emplace(outDir, newRun(runs.front().settings, runs.front().version));
        table.emplace(outDir);
        for (std::uint32_t run = 0; run < runDirs.size() && outcome.error.empty(); ++run)
            writeRun(run);
        if (!outcome.error.empty())
            return;
        if (succeeded(report->finish(0)) && succeeded(table->finish()))
            succeeded(page.finish());
        outcome.summary = report->summary();
    }

    // What sums up the run (report, table, page) is made from the kept entries, as a run makes
    // it from its own.
    void record(const std::string& line, const Summary& counts, const Json& entry)
    {
        report->add(line, counts);
        table->add(entry);
        page.add(entry);
    }

    void writeRun(std::uint32_t run)
    {
        RunReportReader reader(runDirs[run]);
        std::map<std::string, Renamed> renamed; // by the run's output names
        std::string line;
        Json entry;
        while (outcome.error.empty() && reader.next(line, entry)) {
            const auto chosen = choices.find(entry["file"].get<std::string>());
            if (chosen == choices.end()) {
                fail(pathText(runDirs[run]) + " changed while it was merged");
                break;
            }
            if (chosen->second.run != run || chosen->second.written)
                continue;
            chosen->second.written = true;
            writeEntry(line, entry, renamed);
        }
        if (outcome.error.empty() && succeeded(reader.error()))
            copyOwnedFiles(runDirs[run], renamed);
    }

    void writeEntry(std::string& line, Json& entry, std::map<std::string, Renamed>& renamed)
    {
        try {
            Summary counts = summaryOf(entry);
            if (!isComplete(entry)) {
                counts.notAnalysed = 1;
                record(line, counts, entry);
                return;
            }
            const std::string reportName = entry["outputs"]["report"].get<std::string>();
            if (!endsWith(reportName, kReportSuffix)) {
                fail("the entry of " + entry["file"].get<std::string>() + " names no per-image file");
                return;
            }
            const std::string name = reportName.substr(0, reportName.size() - std::string(kReportSuffix).size());
            const std::string merged = takeFreeName(name, taken);
            Renamed& renaming = renamed[name];
            renaming.merged = merged;
            if (merged != name) {
                renaming.oldLine = line;
                renameOutputs(entry["outputs"], name, merged);
                line = jsonLine(entry);
                renaming.newLine = line;
            }
            if (!succeeded(writeFileAtomically(outDir, imageReportFile(merged), line + "\n")))
                return;
            record(line, counts, entry);
        } catch (const nlohmann::json::exception&) {
            fail("an entry of " + entry["file"].get<std::string>() + " is damaged");
        }
    }

    void copyOwnedFiles(const std::filesystem::path& runDir, const std::map<std::string, Renamed>& renamed)
    {
        std::error_code error;
        for (std::filesystem::directory_iterator file(runDir, error), end; !error && file != end;
             file.increment(error)) {
            // A symlink in a run folder is not the program's file: never followed, never copied.
            std::error_code ignored;
            if (file->is_symlink(ignored))
                continue;
            const std::string fileName = file->path().filename().string();
            const std::optional<std::string> owner = pictureOwner(fileName);
            const auto kept = owner ? renamed.find(*owner) : renamed.end();
            if (kept == renamed.end())
                continue;
            const std::string mergedName = kept->second.merged + fileName.substr(owner->size());
            const bool rewrite = kept->second.merged != *owner && fileName == pageDataFile(*owner);
            const bool plots = fileName == profilesFolder(*owner) && file->is_directory(ignored);
            const std::string error = rewrite ? writeRenamedPageData(file->path(), mergedName, *owner, kept->second)
                                      : plots ? copyProfilePlots(file->path(), mergedName)
                                              : copyIntoFolder(file->path(), outDir, mergedName);
            if (!succeeded(error))
                return;
        }
        if (error)
            fail("cannot list " + pathText(runDir) + ": " + error.message());
    }

    // The plots keep their names in the merged image's folder; nothing else in the folder is the
    // program's, and a symlink there is skipped as one beside it is.
    std::string copyProfilePlots(const std::filesystem::path& from, const std::string& mergedName)
    {
        const Subfolder folder(outDir, mergedName);
        if (!folder.error().empty())
            return folder.error();
        std::error_code error;
        for (std::filesystem::directory_iterator plot(from, error), end; !error && plot != end; plot.increment(error)) {
            const std::string name = plot->path().filename().string();
            std::error_code ignored;
            if (!isProfilePlotName(name) || plot->is_symlink(ignored))
                continue;
            const std::string copied = copyIntoFolder(plot->path(), folder.descriptor(), folder.path(), name);
            if (!copied.empty())
                return copied;
        }
        return error ? "cannot list " + pathText(from) + ": " + error.message() : std::string();
    }

    // The page data names its image and holds its entry: renamed with it.
    std::string writeRenamedPageData(const std::filesystem::path& from, const std::string& mergedName,
                                     const std::string& owner, const Renamed& renaming)
    {
        std::ifstream in(from);
        std::stringstream script;
        script << in.rdbuf();
        const std::optional<std::string> renamedScript =
            renamedPageData(script.str(), owner, renaming.oldLine, renaming.merged, renaming.newLine);
        if (!in || !renamedScript)
            return "cannot read the page data " + pathText(from);
        return writeFileAtomically(outDir, mergedName, *renamedScript);
    }

    const std::filesystem::path& outDir;
    const std::vector<std::filesystem::path>& runDirs;
    const DuplicateCallback& onDuplicate;
    std::vector<RunIdentity> runs;
    std::unordered_map<std::string, Choice> choices;
    std::unordered_set<std::string> taken{std::filesystem::path(kRunReportFile).stem().string()};
    std::optional<OutputFolderClaim> claim;
    std::optional<ReportStream> report;
    std::optional<ChromosomeTable> table;
    ReportPage page{outDir};
    MergeOutcome outcome;
};

} // namespace

MergeOutcome mergeRuns(const std::filesystem::path& outDir, const std::vector<std::filesystem::path>& runDirs,
                       const DuplicateCallback& onDuplicate)
{
    return Merge(outDir, runDirs, onDuplicate).run();
}

} // namespace chromosome_analyze
