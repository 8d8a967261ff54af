#pragma once

#include <cstddef>

namespace chromosome_analyze {

// Holds back a few blocks of memory and installs a new-handler that gives one up whenever an
// allocation fails, so that what cannot fail (a JSON value freeing its members, an image's error
// being recorded) still finds memory; with no block left, the allocation throws std::bad_alloc.
void installMemoryReserve();

// Takes back the blocks given up, as far as memory allows; never throws.
void renewMemoryReserve() noexcept;

// Gives up one held-back block for a failed allocation of `bytes`, so that it may be tried
// again; false, giving up nothing, when no block is left or one could not hold `bytes`: what
// the reserve keeps is for the small allocations that may not fail, not for an image's planes.
bool giveUpReserveFor(std::size_t bytes) noexcept;

} // namespace chromosome_analyze
