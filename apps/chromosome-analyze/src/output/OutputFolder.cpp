/*
 * Checks that the output folder takes files and clears it of what earlier runs left. Cleanup lists
 * the names first, decides from the content of the per-image files which images are stale, and
 * only then deletes reports, pictures and profiles folders by owner. Files are judged by name and
 * opening bytes, so a foreign JSON file stays.
 */
#include "output/OutputFolder.hpp"

#include <array>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "output/OutputFiles.hpp"
#include "output/ErrorText.hpp"
#include "output/PathText.hpp"
#include "output/Subfolder.hpp"

namespace chromosome_analyze {

namespace {

// Every per-image file starts with its run's id.
constexpr const char* kImageReportStart = "{\"run\":{\"id\":\"";
constexpr const char* kWriteProbe = "write-check";
constexpr const char* kReportExtension = ".json";

bool isFile(const std::filesystem::directory_entry& entry)
{
    std::error_code ignored;
    // A symlink counts as a file even when it points to a folder, because unlink removes the link
    // itself.
    return entry.is_symlink(ignored) || entry.is_regular_file(ignored);
}

bool isFolder(const std::filesystem::directory_entry& entry)
{
    std::error_code ignored;
    // Excluding symlinks keeps the cleanup from entering a folder that lies elsewhere.
    return !entry.is_symlink(ignored) && entry.is_directory(ignored);
}

std::vector<std::string> entryNames(const std::filesystem::path& folder,
                                    bool (*wanted)(const std::filesystem::directory_entry&))
{
    // Names are collected before anything is deleted, so the folder does not change under the
    // iterator. A listing error ends the list with the names found so far.
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        if (wanted(*it))
            names.push_back(it->path().filename().string());
    return names;
}

} // namespace

std::string prepareOutputFolder(const std::filesystem::path& outDir)
{
    // The creation's own error says why (permission denied); asking afterwards would only say
    // that the folder does not exist.
    std::error_code created;
    std::filesystem::create_directories(outDir, created);
    std::error_code ignored;
    if (!std::filesystem::is_directory(outDir, ignored))
        return "cannot create the output folder " + pathText(outDir) +
               (created ? ": " + errorText(created) : std::string(": it is not a folder"));
    // Written and removed again: the folder must take files before any image is analysed.
    AtomicFile probe(outDir, kWriteProbe);
    // Never committed: the destructor removes the temporary, and the probe's own name does not
    // appear in the folder.
    probe.write("");
    return probe.error().empty() ? std::string()
                                 : "cannot write in the output folder " + pathText(outDir) + " (" + probe.error() + ")";
}

bool fileStartsWith(const std::filesystem::path& path, const std::string& start)
{
    std::string bytes(start.size(), '\0');
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    const ssize_t got = ::pread(descriptor, bytes.data(), bytes.size(), 0);
    ::close(descriptor);
    // A file shorter than `start` gives a short read and does not match.
    return got == static_cast<ssize_t>(bytes.size()) && bytes == start;
}

bool isImageReport(const std::filesystem::path& path) { return fileStartsWith(path, kImageReportStart); }

int removeStaleOutputs(const std::filesystem::path& outDir, const std::set<std::string>& keep)
{
    const std::vector<std::string> names = entryNames(outDir, isFile);
    std::set<std::string> stale;
    for (const std::string& name : names) {
        const std::filesystem::path path(name);
        // The name tests come first, so that only JSON files outside `keep` are opened.
        if (name != kRunReportFile && path.extension() == kReportExtension && keep.count(path.stem().string()) == 0 &&
            isImageReport(outDir / name))
            stale.insert(path.stem().string());
    }
    // A picture without its image's per-image file is an orphan of a run that failed to write it.
    const auto staleOrOrphan = [&](const std::optional<std::string>& owner) {
        // Being in `keep` does not save a picture: with "a" kept but no valid a.json,
        // "a-overlay.png" is removed as an orphan.
        return owner && (stale.count(*owner) != 0 || !isImageReport(outDir / imageReportFile(*owner)));
    };
    int removed = 0;
    for (const std::string& name : names) {
        const bool staleReport = std::filesystem::path(name).extension() == kReportExtension &&
                                 stale.count(std::filesystem::path(name).stem().string()) != 0;
        // The run report and temporaries go whatever `keep` says.
        if (name == kRunReportFile || isTemporaryName(name) || staleReport || staleOrOrphan(pictureOwner(name)))
            removed += ::unlink((outDir / name).c_str()) == 0 ? 1 : 0;
    }
    for (const std::string& name : entryNames(outDir, isFolder)) {
        const std::optional<std::string> owner = pictureOwner(name);
        // An owner alone is not enough, since a folder named "b-overlay.png" has one too; only
        // "b-profiles" is taken. The first test also ensures `owner` holds a value before it is
        // read.
        if (staleOrOrphan(owner) && name == profilesFolder(*owner))
            removed += removeSubfolder(outDir, name, isProfilePlotName);
    }
    return removed;
}

} // namespace chromosome_analyze
