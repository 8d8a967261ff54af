#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// The run's report in the output folder.
constexpr const char* kRunReportFile = "report.json";

/// The one-line JSON report of the image whose outputs are named `outputName`.
std::string imageReportFile(const std::string& outputName);

/// The overlay picture of the image whose outputs are named `outputName`.
std::string overlayFile(const std::string& outputName);

/// The karyogram sheet of the image whose outputs are named `outputName`.
std::string karyogramFile(const std::string& outputName);

/// The script holding what report.html shows of the image whose outputs are named `outputName`.
std::string pageDataFile(const std::string& outputName);

/// The subfolder holding the profile plots of the image whose outputs are named `outputName`.
std::string profilesFolder(const std::string& outputName);

/// The profile plot of chromosome `id`, in its image's profilesFolder().
std::string profilePlotFile(int id);

/// True when `fileName` is a profilePlotFile() name.
bool isProfilePlotName(const std::string& fileName);

/// The output name whose overlay, karyogram, page data or profiles folder `fileName` would be
/// (or profile plot, as earlier versions named it beside the others), or none.
std::optional<std::string> pictureOwner(const std::string& fileName);

/// A name for a temporary file, new within this process, that isTemporaryName() recognises.
std::string temporaryName();

/// True for the temporary name of an AtomicFile (one left behind when the program was killed).
bool isTemporaryName(const std::string& fileName);

/// Whether a commit makes the file's new name durable itself, or leaves that to a later commit
/// in the same folder, whose folder sync takes along every rename made there before it.
enum class NameSync { now, byLaterCommit };

/// A file written under a temporary name in its folder and renamed into place by commit(), so
/// that the final name only ever holds a whole file. The temporary is created new (never
/// through an existing name or symlink) and removed when the file is not committed; a
/// symlink planted at the final name is replaced, never followed.
class AtomicFile {
public:
    AtomicFile(const std::filesystem::path& folder, const std::string& name);
    /// The same within the open folder `folderDescriptor` (kept open by the caller until the
    /// file is done with), which messages call `shownFolder`.
    AtomicFile(int folderDescriptor, const std::filesystem::path& shownFolder, const std::string& name);

    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Appends `size` bytes; false (and error() says why) once anything failed.
    bool write(const char* data, std::size_t size);
    /// Appends `bytes`, as above.
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    /// Reads `size` bytes written earlier, from `offset`, into `bytes`; false (and error() says
    /// why) once anything failed. Lets an uncommitted file serve as the run's scratch space.
    bool readBack(std::uint64_t offset, std::size_t size, std::string& bytes);
    /// Closes the file (its data synced) and renames it into place, syncing the folder as `sync`
    /// says; false when that or an earlier step failed.
    bool commit(NameSync sync = NameSync::now);
    /// Why the file could not be written, naming it; empty while all went well.
    const std::string& error() const { return failure; }

private:
    void fail(const std::string& what, int number);

    int folder;
    std::filesystem::path shown;
    std::filesystem::path target;
    std::filesystem::path temporary;
    int descriptor = -1;
    std::string failure;
};

/// A file's whole contents, held until commit() writes them through an AtomicFile (on another
/// thread, later), or why they could not be made. Dropped uncommitted, it leaves nothing behind.
class StagedFile {
public:
    /// Nothing staged: commit() has nothing to do and succeeds.
    StagedFile() = default;
    /// `bytes`, to be written as `folder / name`.
    StagedFile(std::filesystem::path folder, std::string name, std::string bytes);
    /// A file whose contents could not be made, for `why`.
    static StagedFile refused(std::string why);

    /// Why the contents could not be made, empty when they were.
    const std::string& error() const { return refusal; }
    /// Writes the file (writeFileAtomically); returns the error, empty on success.
    std::string commit(NameSync sync = NameSync::now) const;

private:
    std::filesystem::path folder;
    std::string name;
    std::string bytes;
    std::string refusal;
};

/// Writes `bytes` as `folder / name` through an AtomicFile; returns the error, empty on success.
std::string writeFileAtomically(const std::filesystem::path& folder, const std::string& name, const std::string& bytes,
                                NameSync sync = NameSync::now);

/// Encodes `picture`, which the caller is done with, as PNG and writes it as `folder / name`
/// through an AtomicFile; one from pngRowCanvas is encoded where it lies (encodeSpentPng),
/// without a copy of its pixels. Returns the error, empty on success.
std::string writeSpentPicture(const std::filesystem::path& folder, const std::string& name, cv::Mat picture,
                              NameSync sync = NameSync::now);

/// The same within the open folder `folderDescriptor`, which messages call `shownFolder`.
std::string writeSpentPicture(int folderDescriptor, const std::filesystem::path& shownFolder, const std::string& name,
                              cv::Mat picture, NameSync sync = NameSync::now);

/// Makes every name given in the open folder `folderDescriptor` so far durable; returns the
/// error, naming `shownFolder`, empty on success.
std::string syncNames(int folderDescriptor, const std::filesystem::path& shownFolder);

/// writeSpentPicture's file staged, its commit() left to the caller.
StagedFile stageSpentPicture(const std::filesystem::path& folder, const std::string& name, cv::Mat picture);

} // namespace chromosome_analyze
