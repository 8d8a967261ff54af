/*
 * Names the outputs of an image and writes them so that a final name appears only with its whole
 * contents. An AtomicFile fills a temporary in the target folder, then syncs it, renames it and,
 * if asked, syncs the folder. Its first failure sticks and turns later steps into no-ops, so
 * callers can write, commit and read the error once at the end. Pictures are encoded to PNG in
 * memory first, and a StagedFile holds such bytes until its commit passes them through an
 * AtomicFile. The name recognisers must match what the name builders produce, since cleanup relies
 * on them.
 */
#include "output/OutputFiles.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <regex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "output/PathText.hpp"
#include "output/PngEncoding.hpp"

namespace chromosome_analyze {

namespace {

// Chosen by measurement (docs/performance.md): unfiltered rows at libdeflate's level 1 encode
// real spreads' overlays 4 times faster than OpenCV's default settings and a third smaller.
constexpr int kPngLevel = 1;
constexpr mode_t kFileMode = 0644; // before the umask
// Each attempt draws a new name, so only names that already exist use these up; any other error
// ends the search at once.
constexpr int kTemporaryAttempts = 100;
constexpr const char* kTemporaryPrefix = ".chromosome-analyze-";

// Atomic because names may be drawn on several threads at once; the process id in the name
// separates processes.
std::atomic<unsigned long> temporaryCounter{0};

// The folder's entry for a renamed file is on disk once this returns: the open folder
// `folder`, or the one `target` lies in when that is AT_FDCWD.
int syncFolder(int folder, const std::filesystem::path& target)
{
    if (folder != AT_FDCWD)
        return ::fsync(folder);
    const int descriptor = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const int synced = ::fsync(descriptor);
    ::close(descriptor);
    return synced;
}

} // namespace

std::string imageReportFile(const std::string& outputName) { return outputName + ".json"; }

std::string overlayFile(const std::string& outputName) { return outputName + "-overlay.png"; }

std::string karyogramFile(const std::string& outputName) { return outputName + "-karyogram.png"; }

std::string pageDataFile(const std::string& outputName) { return outputName + "-page.js"; }

std::string profilesFolder(const std::string& outputName) { return outputName + "-profiles"; }

std::string profilePlotFile(int id) { return std::to_string(id) + ".png"; }

bool isProfilePlotName(const std::string& fileName)
{
    // The whole name has to match: "12.png" is a plot, "a12.png" and "-1.png" are not.
    static const std::regex plot("[0-9]+\\.png");
    return std::regex_match(fileName, plot);
}

std::optional<std::string> pictureOwner(const std::string& fileName)
{
    // The first group is greedy, so the last suffix decides: "a-overlay-overlay.png" belongs to
    // "a-overlay". Both "a-profiles" and "a-profile-3.png" give "a". A suffix added to the name
    // functions above has to be added here too.
    static const std::regex picture(
        "(.+)-(overlay\\.png|karyogram\\.png|page\\.js|profiles|profile-[0-9]+\\.png)");
    std::smatch match;
    if (!std::regex_match(fileName, match, picture))
        return std::nullopt;
    return match[1].str();
}

// Of fixed length whatever the final name, and in the program's own name space, so that it
// fits the name limit and cannot be a user's file.
std::string temporaryName()
{
    // In process 4242 the first name is ".chromosome-analyze-4242-0.tmp" and the fourth ends in
    // "-3.tmp".
    return std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++) +
           ".tmp";
}

bool isTemporaryName(const std::string& fileName)
{
    // Spells out the prefix and layout of temporaryName() a second time; change both together, or
    // leftovers are no longer recognised.
    static const std::regex temporary("\\.chromosome-analyze-[0-9]+-[0-9]+\\.tmp");
    return std::regex_match(fileName, temporary);
}

AtomicFile::AtomicFile(const std::filesystem::path& folder, const std::string& name)
    : AtomicFile(AT_FDCWD, folder, name)
{
}

// Names are relative to `folderDescriptor`, or to `shownFolder` when that is the current folder's.
AtomicFile::AtomicFile(int folderDescriptor, const std::filesystem::path& shownFolder, const std::string& name)
    : folder(folderDescriptor), shown(shownFolder / name),
      target(folderDescriptor == AT_FDCWD ? shownFolder / name : std::filesystem::path(name))
{
    // Empty for an open folder, which leaves the temporary a bare name that openat resolves
    // against the descriptor.
    const std::filesystem::path base = folderDescriptor == AT_FDCWD ? shownFolder : std::filesystem::path();
    for (int attempt = 0; attempt < kTemporaryAttempts && descriptor < 0; ++attempt) {
        temporary = base / temporaryName();
        // O_EXCL makes an existing name fail with EEXIST instead of being opened, and O_RDWR
        // rather than write-only is what lets readBack() work.
        descriptor =
            ::openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        // With no temporary of its own, the destructor must have no name to unlink: after repeated
        // EEXIST the last one tried is another file's.
        temporary.clear();
        fail("cannot write ", errno);
    }
}

AtomicFile::~AtomicFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
    // Still set only when the rename did not happen; commit() clears it afterwards, so a committed
    // file is left alone.
    if (!temporary.empty())
        ::unlinkat(folder, temporary.c_str(), 0);
}

void AtomicFile::fail(const std::string& what, int number)
{
    // The first failure is kept, as later ones tend to be its consequences.
    if (failure.empty())
        failure = what + pathText(shown) + ": " + std::strerror(number);
}

bool AtomicFile::write(const char* data, std::size_t size)
{
    std::size_t done = 0;
    // A write may take only part of the data: if 4 of 10 bytes go out, the next round offers the
    // remaining 6. When the constructor failed, the loop is never entered and the invalid
    // descriptor is not used.
    while (failure.empty() && done < size) {
        const ssize_t written = ::write(descriptor, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail("cannot write ", errno);
        else
            done += static_cast<std::size_t>(written);
    }
    return failure.empty();
}

bool AtomicFile::readBack(std::uint64_t offset, std::size_t size, std::string& bytes)
{
    bytes.resize(size);
    std::size_t done = 0;
    while (failure.empty() && done < size) {
        // pread leaves the file position where it is, so a write() after reading back still
        // appends at the end.
        const ssize_t got = ::pread(descriptor, &bytes[done], size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("cannot read back ", errno);
        else if (got == 0)
            fail("cannot read back ", EIO); // shorter than what was written to it
        else
            done += static_cast<std::size_t>(got);
    }
    return failure.empty();
}

bool AtomicFile::commit(NameSync sync)
{
    // The temporary of a failed file stays until the destructor removes it; the final name keeps
    // whatever it held before.
    if (!failure.empty())
        return false;
    // Synced before the rename and the folder after it (here or at a later commit in it): a
    // name that is listed holds its whole file, even after a crash of the machine.
    const int synced = ::fdatasync(descriptor);
    const int closed = ::close(descriptor);
    // Forgotten even if close reported an error, so that the destructor does not close the number
    // again, which another thread may have been given by then.
    descriptor = -1;
    if (synced != 0 || closed != 0) {
        fail("cannot write ", errno);
        return false;
    }
    // Both names are in one folder, hence on one file system, where the rename replaces an
    // existing target in a single step.
    if (::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) {
        fail("cannot write ", errno);
        return false;
    }
    // The temporary name is gone from here on. If the folder sync below fails, the error is
    // reported but the file stays under its final name.
    temporary.clear();
    if (sync == NameSync::now && syncFolder(folder, target) != 0) {
        fail("cannot write ", errno);
        return false;
    }
    return true;
}

std::string writeFileAtomically(const std::filesystem::path& folder, const std::string& name, const std::string& bytes,
                                NameSync sync)
{
    AtomicFile file(folder, name);
    // The result can be ignored: commit() does nothing after a failed write, and error() still
    // tells the first cause.
    file.write(bytes);
    file.commit(sync);
    return file.error();
}

std::string syncNames(int folderDescriptor, const std::filesystem::path& shownFolder)
{
    if (::fsync(folderDescriptor) == 0)
        return {};
    return "cannot write in the folder " + pathText(shownFolder) + ": " + std::strerror(errno);
}

StagedFile::StagedFile(std::filesystem::path folder, std::string name, std::string bytes)
    : folder(std::move(folder)), name(std::move(name)), bytes(std::move(bytes))
{
}

StagedFile StagedFile::refused(std::string why)
{
    StagedFile staged;
    staged.refusal = std::move(why);
    return staged;
}

std::string StagedFile::commit(NameSync sync) const
{
    // A refused file returns its reason, while a default-constructed one has neither reason nor
    // name and so returns the empty string that means success.
    if (!refusal.empty() || name.empty())
        return refusal;
    return writeFileAtomically(folder, name, bytes, sync);
}

namespace {

std::string cannotEncode(const std::filesystem::path& folder, const std::string& name)
{
    return "cannot encode " + pathText(folder / name);
}

// Writes the encoded `png` (empty: encoding failed) as `shownFolder / name` through an AtomicFile.
std::string writePng(int folderDescriptor, const std::filesystem::path& shownFolder, const std::string& name,
                     const std::vector<unsigned char>& png, NameSync sync)
{
    // Checked before the AtomicFile exists, so a failed encoding touches neither the folder nor an
    // earlier picture of that name.
    if (png.empty())
        return cannotEncode(shownFolder, name);
    AtomicFile file(folderDescriptor, shownFolder, name);
    file.write(reinterpret_cast<const char*>(png.data()), png.size());
    file.commit(sync);
    return file.error();
}

} // namespace

std::string writeSpentPicture(const std::filesystem::path& folder, const std::string& name, cv::Mat picture,
                              NameSync sync)
{
    // Goes through a staged file and so copies the encoded bytes once; the overload for an open
    // folder writes them straight from the encoder's buffer.
    return stageSpentPicture(folder, name, std::move(picture)).commit(sync);
}

std::string writeSpentPicture(int folderDescriptor, const std::filesystem::path& shownFolder, const std::string& name,
                              cv::Mat picture, NameSync sync)
{
    return writePng(folderDescriptor, shownFolder, name, encodeSpentPng(picture, kPngLevel), sync);
}

StagedFile stageSpentPicture(const std::filesystem::path& folder, const std::string& name, cv::Mat picture)
{
    // The encoding happens here, on the calling thread; what is kept for commit() is the
    // compressed bytes, not the pixels.
    const std::vector<unsigned char> png = encodeSpentPng(picture, kPngLevel);
    if (png.empty())
        return StagedFile::refused(cannotEncode(folder, name));
    return StagedFile(folder, name, std::string(png.begin(), png.end()));
}

} // namespace chromosome_analyze
