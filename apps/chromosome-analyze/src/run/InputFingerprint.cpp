/*
 * Builds the fingerprint from the file's metadata alone, so its cost does not grow with the file's
 * size.
 */
#include "run/InputFingerprint.hpp"

#include <cstdint>

#include <sys/stat.h>

namespace chromosome_analyze {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t nanoseconds(const timespec& time)
{
    // Widening before the multiplication keeps the product in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

} // namespace

nlohmann::ordered_json inputFingerprint(const std::filesystem::path& image)
{
    struct stat status {};
    // stat() follows symbolic links, so a link is described by its target.
    if (::stat(image.c_str(), &status) != 0)
        return nullptr;
    return {{"bytes", static_cast<std::int64_t>(status.st_size)},
            {"modified_ns", nanoseconds(status.st_mtim)},
            {"changed_ns", nanoseconds(status.st_ctim)}};
}

} // namespace chromosome_analyze
