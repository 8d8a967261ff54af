// Runs in an executable of its own: operator new is replaced so that memory can be made to run
// out. The deletes and the array forms are replaced too, so that every allocation pairs malloc
// with free even where a sanitizer puts its own operators in place of the standard ones.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run/MemoryReserve.hpp"

namespace {

// While set, the allocator finds no memory until the new-handler has given some back.
std::atomic<bool> exhausted{false};

} // namespace

void* operator new(std::size_t size)
{
    for (;;) {
        if (!exhausted.load())
            if (void* block = std::malloc(size == 0 ? 1 : size))
                return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
        exhausted = false; // what the handler gave up is there to take
    }
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

using chromosome_analyze::giveUpReserveFor;
using chromosome_analyze::installMemoryReserve;
using chromosome_analyze::renewMemoryReserve;

constexpr int kDoneCode = 0;
constexpr int kMembers = 50;

// Called as a function, so that the compiler cannot leave the allocation out.
void allocateOnce() { ::operator delete(::operator new(sizeof(int))); }

nlohmann::ordered_json entryWithMembers()
{
    nlohmann::ordered_json entry;
    for (int i = 0; i < kMembers; ++i)
        entry["chromosomes"].push_back({{"id", i}, {"status", 0}});
    return entry;
}

// Freeing a JSON value allocates (its members are moved out first), inside a destructor that
// may not throw: without a reserve, memory running out there ends the program.
TEST(MemoryReserve, JsonValueIsFreedWhenMemoryRunsOut)
{
    EXPECT_EXIT(
        {
            installMemoryReserve();
            {
                const nlohmann::ordered_json entry = entryWithMembers();
                exhausted = true;
            }
            std::exit(kDoneCode);
        },
        ::testing::ExitedWithCode(kDoneCode), "");
}

// Once every block is given up a failing allocation throws, so that it becomes the image's
// error; renewing the reserve takes the blocks back.
TEST(MemoryReserve, ThrowsOnceSpentAndRenews)
{
    installMemoryReserve();
    bool threw = false;
    for (int attempt = 0; attempt < kMembers && !threw; ++attempt) {
        exhausted = true;
        try {
            allocateOnce();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    }
    exhausted = false;
    EXPECT_TRUE(threw);
    renewMemoryReserve();
    exhausted = true;
    EXPECT_NO_THROW(allocateOnce());
    exhausted = false;
    std::set_new_handler(nullptr);
}

// An allocation no block could hold (an image's plane) gives up nothing, however often it
// fails, so that the small ones that may not fail still find the reserve.
TEST(MemoryReserve, LargeAllocationsLeaveTheReserveToSmallOnes)
{
    installMemoryReserve();
    constexpr std::size_t kPlaneBytes = std::size_t{64} << 20;
    for (int attempt = 0; attempt < kMembers; ++attempt)
        EXPECT_FALSE(giveUpReserveFor(kPlaneBytes));
    EXPECT_TRUE(giveUpReserveFor(sizeof(int)));
    renewMemoryReserve();
    std::set_new_handler(nullptr);
}

} // namespace
