#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace chromosome_analyze {

/// A folder the program makes inside a folder of its outputs and writes in through its
/// descriptor, so that nothing planted at its name (a symlink, a file, someone else's folder)
/// can redirect what is written there: such a name is refused, never followed.
class Subfolder {
public:
    /// Creates `parent / name` when missing and opens it; error() says why when it cannot.
    Subfolder(const std::filesystem::path& parent, const std::string& name);
    ~Subfolder();
    Subfolder(const Subfolder&) = delete;
    Subfolder& operator=(const Subfolder&) = delete;

    /// The open folder, for AtomicFile and the like; -1 when it could not be opened.
    int descriptor() const { return folder; }
    /// The folder as messages name it.
    const std::filesystem::path& path() const { return shown; }
    /// Why the folder cannot be written in, naming it; empty when it can.
    const std::string& error() const { return failure; }
    /// Removes the files in it (symlinks included, never followed) whose names `isOwn` accepts,
    /// and temporaries of a killed run; returns how many were removed.
    int removeFiles(const std::function<bool(const std::string&)>& isOwn) const;

private:
    std::filesystem::path shown;
    int folder = -1;
    std::string failure;
};

/// Removes the subfolder `parent / name` of the program's: the files in it that `isOwn` accepts,
/// temporaries, then the folder when that left it empty. Anything else at the name (a symlink,
/// someone else's folder) is left alone. Returns how many entries were removed.
int removeSubfolder(const std::filesystem::path& parent, const std::string& name,
                    const std::function<bool(const std::string&)>& isOwn);

} // namespace chromosome_analyze
