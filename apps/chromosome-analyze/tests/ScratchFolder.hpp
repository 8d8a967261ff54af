#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

/// An empty folder of that name under the tests' scratch folder (emptied when it exists).
inline std::filesystem::path freshFolder(const std::string& name)
{
    const auto dir = std::filesystem::path(SCRATCH_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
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
