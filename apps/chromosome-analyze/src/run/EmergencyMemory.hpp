#pragma once

#include <cstddef>

namespace chromosome_analyze {

// Memory set aside at start-up for the small allocations that may not fail (a JSON value
// freeing its members, an image's error being recorded) once the system has none left: never
// handed back, so it serves whatever thread runs out, whatever the allocator's arenas hold.

// A block of `bytes` from the memory set aside, aligned for any type; nullptr when `bytes` is
// over the largest it serves or what is set aside is spent. Never throws.
void* emergencyAllocate(std::size_t bytes) noexcept;

// Whether `block` came from emergencyAllocate (such a block is never freed).
bool isEmergencyMemory(const void* block) noexcept;

} // namespace chromosome_analyze
