#pragma once

#include <filesystem>
#include <string>

#include "run/ImageAnalysis.hpp"

namespace chromosome_analyze {

/// Writes a profile plot of each of `result`'s chromosomes into the image's profiles folder in
/// `outDir`, made by the program and never reached through a symlink, after removing the plots an
/// earlier run left there; returns the first error, empty on success. A stop gives the plots
/// not yet drawn up and returns the stopped error.
std::string writeProfilePlots(const ImageResult& result, const std::filesystem::path& outDir);

} // namespace chromosome_analyze
