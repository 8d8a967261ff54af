#pragma once

#include <filesystem>
#include <string>

/// An empty folder of that name under the tests' scratch folder (emptied when it exists).
inline std::filesystem::path freshFolder(const std::string& name)
{
    const auto dir = std::filesystem::path(SCRATCH_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
