#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "run/EmergencyMemory.hpp"

namespace {

using chromosome_analyze::emergencyAllocate;
using chromosome_analyze::isEmergencyMemory;

// Blocks are apart, aligned for any type and known as set aside; an image's plane is not served,
// and once spent nothing more is.
TEST(EmergencyMemory, ServesSmallAlignedBlocksUntilSpent)
{
    constexpr std::size_t kSmall = 24;
    auto* first = static_cast<unsigned char*>(emergencyAllocate(kSmall));
    auto* second = static_cast<unsigned char*>(emergencyAllocate(kSmall));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second - first, static_cast<std::ptrdiff_t>(kSmall));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % alignof(std::max_align_t), 0U);
    std::memset(first, 1, kSmall);
    EXPECT_TRUE(isEmergencyMemory(first));
    int onTheStack = 0;
    EXPECT_FALSE(isEmergencyMemory(&onTheStack));

    constexpr std::size_t kPlane = std::size_t{64} << 20;
    EXPECT_EQ(emergencyAllocate(kPlane), nullptr);
    constexpr std::size_t kLargeServed = std::size_t{1} << 20;
    std::size_t served = 0;
    while (emergencyAllocate(kLargeServed) != nullptr)
        ++served;
    EXPECT_GT(served, 0U);
    EXPECT_EQ(emergencyAllocate(kSmall), nullptr);
}

} // namespace
