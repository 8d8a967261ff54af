/*
 * Claims an output folder for one run. The constructor prepares the folder, opens the marker file
 * in it, or creates one when mayTakeOver agrees, then checks that the marker is a regular file
 * with the expected text and takes an exclusive lock on it. The first step that fails puts its
 * reason into `failure` and the later ones are not tried, so a caller has to look at error()
 * before writing. The descriptor kept in `marker` carries the lock until the destructor closes it.
 */
#include "output/OutputFolderClaim.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/ErrorText.hpp"
#include "output/OutputFiles.hpp"
#include "output/OutputFolder.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr const char* kMarkerText = "chromosome-analyze output folder: the program writes, replaces and removes "
                                    "its own files here\n";
constexpr mode_t kMarkerMode = 0644; // before the umask
constexpr const char* kReportStart = "{\"run\":";

// Whether an unmarked folder holds only what may be taken over: nothing, or files among which
// this program's own outputs show (a report or per-image file of an earlier version).
bool mayTakeOver(const std::filesystem::path& outDir)
{
    std::error_code error;
    bool empty = true;
    for (std::filesystem::directory_iterator it(outDir, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Temporaries count neither for nor against: a folder holding nothing else still passes as
        // empty.
        if (isTemporaryName(name))
            continue;
        // One recognised output is enough, whatever else lies beside it. A foreign file only
        // clears `empty` and the search goes on, so the order of the listing does not matter.
        if (isImageReport(it->path()) || (name == kRunReportFile && fileStartsWith(it->path(), kReportStart)))
            return true;
        empty = false;
    }
    return !error && empty;
}

int openMarker(const std::filesystem::path& path, int flags)
{
    // With O_NOFOLLOW a symlink at this name fails with ELOOP, not ENOENT, so the constructor
    // reports a broken marker instead of creating one.
    return ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | flags, kMarkerMode);
}

// A new marker, whole before anyone can see it as one.
int createMarker(const std::filesystem::path& outDir)
{
    const std::string text = kMarkerText;
    AtomicFile file(outDir, kOutputMarkerFile);
    file.write(text);
    // Two runs may create it at once; either's marker will do.
    if (!file.commit() && ::access((outDir / kOutputMarkerFile).c_str(), F_OK) != 0)
        return -1;
    return openMarker(outDir / kOutputMarkerFile, 0);
}

} // namespace

OutputFolderClaim::OutputFolderClaim(const std::filesystem::path& outDir)
{
    failure = prepareOutputFolder(outDir);
    if (!failure.empty())
        return;
    const std::filesystem::path path = outDir / kOutputMarkerFile;
    marker = openMarker(path, 0);
    // Only a marker that does not exist leads to a takeover; one that exists but cannot be opened
    // is refused below.
    if (marker < 0 && errno == ENOENT) {
        if (!mayTakeOver(outDir)) {
            failure = "the output folder " + pathText(outDir) +
                      " holds files this program did not write; give a new or empty folder to --out";
            return;
        }
        marker = createMarker(outDir);
    }
    struct stat status {};
    if (marker < 0 || ::fstat(marker, &status) != 0 || !S_ISREG(status.st_mode) || !fileStartsWith(path, kMarkerText)) {
        failure = "the output folder " + pathText(outDir) + " has a broken marker " + pathText(path) +
                  (marker < 0 ? std::string(": ") + errorText(errno) : std::string()) + "; remove it or choose another --out";
        return;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // run.
    if (::flock(marker, LOCK_EX | LOCK_NB) != 0)
        failure = errno == EWOULDBLOCK ? "another run is writing into the output folder " + pathText(outDir) +
                                             "; wait for it to finish or choose another --out"
                                       : "cannot lock the output folder " + pathText(outDir) + ": " + errorText(errno);
}

OutputFolderClaim::~OutputFolderClaim()
{
    if (marker >= 0)
        ::close(marker);
}

} // namespace chromosome_analyze
