#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

// Files the tests write and read back, under the build's scratch folder.
namespace scratch {

// An empty folder of that name, whatever an earlier run left in it.
inline std::filesystem::path freshFolder(const std::string& name)
{
    const auto dir = std::filesystem::path(SCRATCH_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline nlohmann::json readJson(const std::filesystem::path& path) { return nlohmann::json::parse(contents(path)); }

} // namespace scratch
