#include "output/FileCopy.hpp"

#include <array>
#include <atomic>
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

std::atomic<unsigned long> linkCounter{0};

// Named as an AtomicFile's temporary, so that a killed merge's leftovers are cleared as theirs are.
std::filesystem::path linkTemporary(const std::filesystem::path& folder, const std::string& name)
{
    return folder / ("." + name + "." + std::to_string(::getpid()) + "-l" + std::to_string(linkCounter++) + ".tmp");
}

std::string failure(const std::string& what, const std::filesystem::path& path, int number)
{
    return what + pathText(path) + ": " + std::strerror(number);
}

// 0 when linked into place, else the errno that calls for a copy instead; `error` holds any other failure.
int linkIntoFolder(const std::filesystem::path& from, const std::filesystem::path& folder, const std::string& name,
                   std::string& error)
{
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        const std::filesystem::path temporary = linkTemporary(folder, name);
        if (::link(from.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::rename(temporary.c_str(), (folder / name).c_str()) != 0) {
            error = failure("cannot write ", folder / name, errno);
            ::unlink(temporary.c_str());
        }
        return 0;
    }
    error = failure("cannot write ", folder / name, EEXIST);
    return 0;
}

std::string copyBytes(int source, const std::filesystem::path& from, const std::filesystem::path& folder,
                      const std::string& name)
{
    AtomicFile file(folder, name);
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
    const int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (source < 0)
        return failure("cannot read ", from, errno);
    struct stat status {};
    std::string error;
    if (::fstat(source, &status) != 0 || !S_ISREG(status.st_mode))
        error = "not a regular file: " + pathText(from);
    // Linking the path, not the descriptor: the file was just checked through the descriptor and
    // link() never follows a symlink that replaced it since.
    else if (linkIntoFolder(from, folder, name, error) != 0)
        error = copyBytes(source, from, folder, name);
    ::close(source);
    return error;
}

} // namespace chromosome_analyze
