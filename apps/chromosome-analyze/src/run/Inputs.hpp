#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "run/ImageAnalysis.hpp"

namespace chromosome_analyze {

/// The images named on the command line: files as given, folders by their image files
/// (.png, .tif, .tiff, .jpg, .jpeg, .bmp in any case, not recursive, sorted by name).
/// A path that does not exist, and a folder that gives no image, is kept, so that its failure
/// shows in the report. An overlay or profile plot beside its per-image file is never taken.
std::vector<std::filesystem::path> expandInputs(const std::vector<std::string>& inputs);

/// `name`, or the first of name-2, name-3, ... not in `taken`, each shortened by
/// fittedOutputName where its outputs' names would be too long; the name returned is added to it.
std::string takeFreeName(const std::string& name, std::unordered_set<std::string>& taken);

/// One output name per image, from its stem (as valid UTF-8, see utf8Text). A stem met again (the same name in another
/// folder) gets "-2", "-3", ... in input order; "report" is taken by the run's report.
std::vector<std::string> outputNames(const std::vector<std::filesystem::path>& images);

/// Jobs for `images` with their output names. Each image's mask is `mask` when given, else the
/// file of the image's name in `maskFolder` when given (missing or not: the image's own error);
/// with neither, the masks are derived.
std::vector<ImageJob> makeJobs(const std::vector<std::filesystem::path>& images, const std::filesystem::path& mask,
                               const std::filesystem::path& maskFolder = {});

} // namespace chromosome_analyze
