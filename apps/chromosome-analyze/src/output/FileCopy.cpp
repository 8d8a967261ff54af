#include "output/FileCopy.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/OutputFiles.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr int kLinkAttempts = 100;
constexpr std::size_t kCopyBlock = std::size_t{1} << 16;

// Where a file goes: an open folder (or AT_FDCWD with the folder's path), as messages name it.
struct Destination {
    int folder;
    std::filesystem::path shown;
    std::string name;

    // `leaf` relative to the folder.
    std::filesystem::path at(const std::string& leaf) const
    {
        return folder == AT_FDCWD ? shown / leaf : std::filesystem::path(leaf);
    }
};

std::string failure(const std::string& what, const std::filesystem::path& path, int number)
{
    return what + pathText(path) + ": " + std::strerror(number);
}

// 0 when linked into place, else the errno that calls for a copy instead; `error` holds any other failure.
int linkIntoFolder(const std::filesystem::path& from, const Destination& to, std::string& error)
{
    const std::filesystem::path target = to.at(to.name);
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        // Named as an AtomicFile's temporary, so that a killed merge's leftovers are cleared as theirs are.
        const std::filesystem::path temporary = to.at(temporaryName());
        if (::linkat(AT_FDCWD, from.c_str(), to.folder, temporary.c_str(), 0) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::renameat(to.folder, temporary.c_str(), to.folder, target.c_str()) != 0) {
            error = failure("cannot write ", to.shown / to.name, errno);
            ::unlinkat(to.folder, temporary.c_str(), 0);
        }
        return 0;
    }
    error = failure("cannot write ", to.shown / to.name, EEXIST);
    return 0;
}

std::string copyBytes(int source, const std::filesystem::path& from, const Destination& to)
{
    AtomicFile file(to.folder, to.shown, to.name);
    std::array<char, kCopyBlock> block{};
    for (;;) {
        const ssize_t got = ::read(source, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure("cannot read ", from, errno);
        if (got == 0)
            break;
        if (!file.write(block.data(), static_cast<std::size_t>(got)))
            break;
    }
    file.commit();
    return file.error();
}

} // namespace

std::string copyIntoFolder(const std::filesystem::path& from, const std::filesystem::path& folder,
                           const std::string& name)
{
    return copyIntoFolder(from, AT_FDCWD, folder, name);
}

std::string copyIntoFolder(const std::filesystem::path& from, int folderDescriptor,
                           const std::filesystem::path& shownFolder, const std::string& name)
{
    const Destination to{folderDescriptor, shownFolder, name};
    const int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (source < 0)
        return failure("cannot read ", from, errno);
    struct stat status {};
    std::string error;
    if (::fstat(source, &status) != 0 || !S_ISREG(status.st_mode))
        error = "not a regular file: " + pathText(from);
    // Linking the path, not the descriptor: the file was just checked through the descriptor and
    // link() never follows a symlink that replaced it since.
    else if (linkIntoFolder(from, to, error) != 0)
        error = copyBytes(source, from, to);
    ::close(source);
    return error;
}

} // namespace chromosome_analyze
