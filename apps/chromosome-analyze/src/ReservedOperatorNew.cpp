// The program's operator new: a failed allocation takes memory from the reserve only when a
// block can hold it, so that one large plane running out does not spend the reserve that a
// JSON value freeing its members, in a destructor that may not throw, then needs. Every form
// of new and delete is replaced, so that each allocation pairs malloc with free, sanitizers
// included. Linked into the program alone.
#include <cstdlib>
#include <new>

#include "run/MemoryReserve.hpp"

namespace {

void* allocate(std::size_t bytes)
{
    const std::size_t size = bytes == 0 ? 1 : bytes;
    for (;;) {
        if (void* block = std::malloc(size))
            return block;
        if (!chromosome_analyze::giveUpReserveFor(size))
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

} // namespace

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocateOrNull(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocateOrNull(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
