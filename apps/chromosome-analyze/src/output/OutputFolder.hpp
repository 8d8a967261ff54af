#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace chromosome_analyze {

/// Creates `outDir` when missing and checks that a file can be written in it; returns why
/// not, empty when it can.
std::string prepareOutputFolder(const std::filesystem::path& outDir);

/// Removes from `outDir` what an earlier run left that this one will not rewrite: report.json,
/// temporaries of a killed run, each per-image file (recognised by its content) whose output name is not in `keep`
/// with that image's overlay and profiles folder, and pictures (profiles folders too) whose image has no per-image file. Nothing else is touched; symlinks are removed,
/// never followed. Returns how many files were removed.
int removeStaleOutputs(const std::filesystem::path& outDir, const std::set<std::string>& keep);

/// True when the file at `path` (never through a symlink) starts with the bytes `start`.
bool fileStartsWith(const std::filesystem::path& path, const std::string& start);

/// True when the file at `path` starts as a per-image file of this program does.
bool isImageReport(const std::filesystem::path& path);

} // namespace chromosome_analyze
