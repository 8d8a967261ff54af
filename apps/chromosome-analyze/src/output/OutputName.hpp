#pragma once

#include <string>

namespace chromosome_analyze {

/// `name` when each of its outputs' file names (`name` and the longest suffix, "-karyogram.png")
/// fits the file system's limit of 255 bytes; otherwise its longest start that leaves room,
/// never cut inside a UTF-8 character or a \xNN escape, followed by "~" and 8 hex digits of a
/// hash of the whole name, so that long names that start alike stay apart. The image's entry
/// keeps its whole file name.
std::string fittedOutputName(const std::string& name);

} // namespace chromosome_analyze
