#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// The tests' scratch folder: $CHROMOSOME_ANALYSIS_SCRATCH when set, so that a second run of the
/// same tests at the same time (the one under valgrind) keeps its files apart, else the build's.
inline std::filesystem::path scratchRoot()
{
    const char* own = std::getenv("CHROMOSOME_ANALYSIS_SCRATCH");
    return own != nullptr && *own != '\0' ? std::filesystem::path(own) : std::filesystem::path(SCRATCH_DIR);
}

/// An empty folder of that name under the tests' scratch folder (emptied when it exists).
inline std::filesystem::path freshFolder(const std::string& name)
{
    const auto dir = scratchRoot() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// The whole text of a file.
inline std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A JSON file's value.
inline nlohmann::json readJson(const std::filesystem::path& path) { return nlohmann::json::parse(contents(path)); }
