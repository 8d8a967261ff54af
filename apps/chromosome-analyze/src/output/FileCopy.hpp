#pragma once

#include <filesystem>
#include <string>

namespace chromosome_analyze {

/// Puts the regular file `from` into `folder` as `name`: a hard link where both lie on one file
/// system (the program replaces its files by renaming, never in place, so a link stays true),
/// else a copy. The new name only ever holds the whole file, and a symlink at `from` or at the
/// new name is never followed. Returns the error, empty on success.
std::string copyIntoFolder(const std::filesystem::path& from, const std::filesystem::path& folder,
                           const std::string& name);

/// The same into the open folder `folderDescriptor`, which messages call `shownFolder`.
std::string copyIntoFolder(const std::filesystem::path& from, int folderDescriptor,
                           const std::filesystem::path& shownFolder, const std::string& name);

} // namespace chromosome_analyze
