#include "run/EmergencyMemory.hpp"

#include <atomic>
#include <cstdint>

namespace chromosome_analyze {

namespace {

// Enough for many images' error paths. A JSON array's freeing takes a block the size of its
// members (16 bytes each: 2 MiB for an outline of 130 000 points); what is larger is an
// image's plane, whose failure is that image's error.
constexpr std::size_t kEmergencyBytes = std::size_t{32} << 20;
constexpr std::size_t kLargestEmergencyBlock = std::size_t{2} << 20;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

alignas(std::max_align_t) unsigned char emergency[kEmergencyBytes];
std::atomic<std::size_t> emergencyUsed{0};

} // namespace

void* emergencyAllocate(std::size_t bytes) noexcept
{
    if (bytes > kLargestEmergencyBlock)
        return nullptr;
    const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    const std::size_t start = emergencyUsed.fetch_add(rounded);
    if (start > kEmergencyBytes - rounded)
        return nullptr;
    return emergency + start;
}

bool isEmergencyMemory(const void* block) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto first = reinterpret_cast<std::uintptr_t>(emergency);
    return address >= first && address < first + kEmergencyBytes;
}

} // namespace chromosome_analyze
