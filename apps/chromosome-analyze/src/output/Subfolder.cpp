/*
 * Creates, opens and empties a folder inside an output folder, naming entries relative to open
 * directory descriptors instead of by full path. The constructor and removeSubfolder both go
 * through openOwnFolder, which refuses symlinks, non-folders and folders of another user. Both
 * ways of removing files share removeOwnFiles. A failed constructor leaves `folder` at -1 with the
 * reason in `failure`, and removeFiles then does nothing.
 */
#include "output/Subfolder.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/OutputFiles.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr mode_t kFolderMode = 0755; // before the umask

// Why the entry at `name` in `parent` is no folder of this user's, or empty when it is one.
std::string notOwnFolder(int parent, const std::string& name)
{
    struct stat status {};
    // Without AT_SYMLINK_NOFOLLOW the status would be that of the link's target and the symlink
    // test below could never be true.
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::strerror(errno);
    if (S_ISLNK(status.st_mode))
        return "it is a symlink";
    if (!S_ISDIR(status.st_mode))
        return "it is not a folder";
    if (status.st_uid != ::geteuid())
        return "it belongs to someone else";
    return {};
}

// Opens `name` in `parent` only when it is a folder of this user's, never through a symlink;
// -1 with `why` set otherwise.
int openOwnFolder(int parent, const std::string& name, std::string& why)
{
    // This check gives a readable reason. The flags of the open below test for a symlink and a
    // non-folder again, since the entry may change between the two calls.
    why = notOwnFolder(parent, name);
    if (!why.empty())
        return -1;
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        why = std::strerror(errno);
    return folder;
}

std::vector<std::string> entryNames(int folder)
{
    std::vector<std::string> names;
    // closedir also closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's stays open. Duplicates share one read position, hence the rewind: without it a
    // second listing of the same folder would start where the first ended.
    const int listed = ::dup(folder);
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (listing == nullptr) {
        // A failed fdopendir does not take over the descriptor, so it is closed here.
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

int removeOwnFiles(int folder, const std::function<bool(const std::string&)>& isOwn)
{
    int removed = 0;
    // The names are collected before the first removal, so the folder does not change while it is
    // being read. With flags 0 unlinkat removes a symlink itself and fails on a directory;
    // failures are not counted.
    for (const std::string& name : entryNames(folder))
        if (isOwn(name) || isTemporaryName(name))
            removed += ::unlinkat(folder, name.c_str(), 0) == 0 ? 1 : 0;
    return removed;
}

} // namespace

Subfolder::Subfolder(const std::filesystem::path& parent, const std::string& name) : shown(parent / name)
{
    // The output folder itself is the user's choice and may be reached through a symlink.
    const int parentFolder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFolder < 0) {
        failure = "cannot open the folder " + pathText(parent) + ": " + std::strerror(errno);
        return;
    }
    std::string why;
    // EEXIST is no error yet: openOwnFolder decides whether what is already there can be used.
    if (::mkdirat(parentFolder, name.c_str(), kFolderMode) != 0 && errno != EEXIST)
        why = std::strerror(errno);
    else
        folder = openOwnFolder(parentFolder, name, why);
    ::close(parentFolder);
    if (folder < 0)
        failure = "cannot write in the folder " + pathText(shown) + ": " + why;
}

Subfolder::~Subfolder()
{
    if (folder >= 0)
        ::close(folder);
}

int Subfolder::removeFiles(const std::function<bool(const std::string&)>& isOwn) const
{
    return folder < 0 ? 0 : removeOwnFiles(folder, isOwn);
}

int removeSubfolder(const std::filesystem::path& parent, const std::string& name,
                    const std::function<bool(const std::string&)>& isOwn)
{
    const int parentFolder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFolder < 0)
        return 0;
    int removed = 0;
    std::string why;
    const int folder = openOwnFolder(parentFolder, name, why);
    if (folder >= 0) {
        removed += removeOwnFiles(folder, isOwn);
        ::close(folder);
        // AT_REMOVEDIR fails on a folder that is not empty. With three own files and nothing else
        // the result is 3 + 1 = 4; with a foreign file beside them it is 3 and the folder stays.
        removed += ::unlinkat(parentFolder, name.c_str(), AT_REMOVEDIR) == 0 ? 1 : 0;
    }
    ::close(parentFolder);
    return removed;
}

} // namespace chromosome_analyze
