// Replaces fdatasync, fsync and renameat to log what a run makes durable and in what order, so
// it is an executable of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ScratchFolder.hpp"
#include "run/Inputs.hpp"
#include "run/Runner.hpp"

using namespace chromosome_analyze;

namespace {

// A sync names the file or folder synced; a rename, the name given and the one it replaced.
struct FileEvent {
    enum Kind { synced, renamed } kind;
    std::filesystem::path path;
    // Stays empty for a sync, which gives the first two values alone.
    std::filesystem::path from{};
};

// Held by note() while it tests `logging` and appends, so that calls from several threads end up
// in one sequence.
std::mutex logged;
std::vector<FileEvent> events;
// True just around runJobs, which keeps the files touched while the jobs are prepared out of the
// log.
bool logging = false;

// Resolves links in the part of the path that exists, so that a path built from a name compares
// equal to one read from a descriptor. A failure gives an empty path.
std::filesystem::path realPath(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::weakly_canonical(path, ignored);
}

std::filesystem::path pathOf(int descriptor)
{
    // The kernel's link for an open descriptor leads to its file. readlink adds no terminating
    // zero, so the string is cut by the returned length.
    char target[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), target, sizeof target);
    return length < 0 ? std::filesystem::path() : realPath(std::string(target, static_cast<std::size_t>(length)));
}

std::filesystem::path pathAt(int folder, const char* name)
{
    // With AT_FDCWD the name is relative to the working directory, otherwise to the folder behind
    // the descriptor.
    return folder == AT_FDCWD ? realPath(name) : pathOf(folder) / name;
}

void note(FileEvent event)
{
    const std::lock_guard<std::mutex> lock(logged);
    if (logging)
        events.push_back(std::move(event));
}

} // namespace

extern "C" int fdatasync(int descriptor)
{
    note({FileEvent::synced, pathOf(descriptor)});
    // Calling fdatasync by name would come back into this function, so the kernel is asked
    // directly.
    return static_cast<int>(::syscall(SYS_fdatasync, descriptor));
}

extern "C" int fsync(int descriptor)
{
    note({FileEvent::synced, pathOf(descriptor)});
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    // Resolved while the old name still exists; the target is resolved after the move. A rename
    // that fails leaves no event.
    const std::filesystem::path source = pathAt(fromFolder, from);
    const int done = static_cast<int>(::syscall(SYS_renameat, fromFolder, from, toFolder, to));
    if (done == 0)
        note({FileEvent::renamed, pathAt(toFolder, to), source});
    return done;
}

namespace {

std::vector<FileEvent> loggedRun(const std::filesystem::path& outDir)
{
    AnalysisSettings settings;
    settings.profiles = true;
    RunSetup setup;
    setup.outDir = outDir;
    setup.run = newRun(settings, {});
    const std::vector<ImageJob> jobs = makeJobs(expandInputs({SAMPLE_IMAGE}), {});
    logging = true;
    const RunOutcome outcome = runJobs(jobs, settings, setup);
    logging = false;
    EXPECT_EQ(exitCodeFor(outcome), 0);
    return events;
}

// The index of the first rename to `path`, or -1 when there is none; callers check for -1 before
// they rely on the order.
std::ptrdiff_t renameOf(const std::vector<FileEvent>& log, const std::filesystem::path& path)
{
    const auto found = std::find_if(log.begin(), log.end(),
                                    [&](const FileEvent& e) { return e.kind == FileEvent::renamed && e.path == path; });
    return found == log.end() ? -1 : found - log.begin();
}

// Whether `path` is synced after event `after` and before event `before`.
bool syncedBetween(const std::vector<FileEvent>& log, const std::filesystem::path& path, std::ptrdiff_t after,
                   std::ptrdiff_t before)
{
    // Both ends are left out, so -1 as `after` searches from the first event.
    for (std::ptrdiff_t i = after + 1; i < before; ++i)
        if (log[static_cast<std::size_t>(i)].kind == FileEvent::synced && log[static_cast<std::size_t>(i)].path == path)
            return true;
    return false;
}

} // namespace

// A name that is listed holds its whole file after a crash of the machine, and the image's own
// file, which --resume trusts, is durable only with everything it lists.
TEST(SyncOrder, OwnFileIsDurableOnlyWithEverythingItLists)
{
    // Resolved as the logged paths are, else none of the comparisons below would match.
    const auto outDir = realPath(freshFolder("sync-order"));
    const std::vector<FileEvent> log = loggedRun(outDir);
    const auto ownFile = renameOf(log, outDir / "metaphase.json");
    const auto report = renameOf(log, outDir / "report.json");
    ASSERT_GE(ownFile, 0);
    ASSERT_GT(report, ownFile);

    // Each renamed file must have been synced under its former name at some earlier point.
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].kind == FileEvent::renamed) {
            EXPECT_TRUE(syncedBetween(log, log[i].from, -1, static_cast<std::ptrdiff_t>(i))) << log[i].path;
        }
    }

    for (const char* listed : {"metaphase-overlay.png", "metaphase-karyogram.png", "metaphase-page.js"}) {
        const auto at = renameOf(log, outDir / listed);
        // A missing file's -1 would pass the next check, so presence is tested by itself.
        EXPECT_GE(at, 0) << listed;
        EXPECT_LT(at, ownFile) << listed;
    }
    const std::filesystem::path plots = outDir / "metaphase-profiles";
    // The folder's sync counts only after the last plot is renamed into it: with that rename at 10
    // and the own file at 14, a sync at 12 passes and one at 9 does not.
    std::ptrdiff_t lastPlot = -1;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].kind == FileEvent::renamed && log[i].path.parent_path() == plots)
            lastPlot = static_cast<std::ptrdiff_t>(i);
    ASSERT_GE(lastPlot, 0);
    EXPECT_TRUE(syncedBetween(log, plots, lastPlot, ownFile));
    // The own file's new name is an entry of outDir, so that folder must be synced before the
    // report appears.
    EXPECT_TRUE(syncedBetween(log, outDir, ownFile, report));
}
