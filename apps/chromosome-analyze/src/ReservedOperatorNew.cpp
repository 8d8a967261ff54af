// The program's operator new: a failed allocation takes memory from the reserve only when a
// block can hold it, so that one large plane running out does not spend the reserve, and a
// small one the system cannot serve comes from the memory set aside, so that a JSON value
// freeing its members, in a destructor that may not throw, finds it. Every form of new and
// delete is replaced, so that each allocation pairs malloc with free, sanitizers included.
// Linked into the program alone.
#include <cstdlib>
#include <new>

#include "run/EmergencyMemory.hpp"
#include "run/MemoryReserve.hpp"

namespace {

void* allocate(std::size_t bytes)
{
    const std::size_t size = bytes == 0 ? 1 : bytes;
    for (;;) {
        if (void* block = std::malloc(size))
            return block;
        if (chromosome_analyze::giveUpReserveFor(size))
            continue;
        if (void* block = chromosome_analyze::emergencyAllocate(size))
            return block;
        throw std::bad_alloc();
    }
}

void* allocateOrNull(std::size_t bytes) noexcept
{
    try {
        return allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void release(void* block) noexcept
{
    if (!chromosome_analyze::isEmergencyMemory(block))
        std::free(block);
}

} // namespace

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocateOrNull(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocateOrNull(bytes); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
