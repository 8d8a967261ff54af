#include "run/MemoryReserve.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace chromosome_analyze {

namespace {

// One block per worker that may run out at the same moment; each large enough to be mapped on
// its own, so that giving it up returns address space that any thread can use.
constexpr std::size_t kReserveBlocks = 8;
constexpr std::size_t kReserveBlockBytes = std::size_t{4} << 20;

std::array<std::atomic<void*>, kReserveBlocks> reserve{};

bool releaseOneBlock() noexcept
{
    for (std::atomic<void*>& slot : reserve) {
        void* block = slot.exchange(nullptr);
        if (block != nullptr) {
            std::free(block);
            return true;
        }
    }
    return false;
}

} // namespace

bool giveUpReserveFor(std::size_t bytes) noexcept { return bytes <= kReserveBlockBytes && releaseOneBlock(); }

namespace {

// The new-handler, for the allocations that do not say their size (the program's own operator
// new gives up blocks only for what they can hold): operator new retries after it returns.
void giveUpReserveOrFail()
{
    if (!releaseOneBlock())
        throw std::bad_alloc();
}

} // namespace

void installMemoryReserve()
{
    renewMemoryReserve();
    std::set_new_handler(giveUpReserveOrFail);
}

void renewMemoryReserve() noexcept
{
    for (std::atomic<void*>& slot : reserve) {
        if (slot.load() != nullptr)
            continue;
        void* block = std::malloc(kReserveBlockBytes);
        if (block == nullptr)
            return;
        void* expected = nullptr;
        if (!slot.compare_exchange_strong(expected, block))
            std::free(block);
    }
}

} // namespace chromosome_analyze
