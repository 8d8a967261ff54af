#pragma once

namespace chromosome_analyze {

// Holds back a few blocks of memory and installs a new-handler that gives one up whenever an
// allocation fails, so that what cannot fail (a JSON value freeing its members, an image's error
// being recorded) still finds memory; with no block left, the allocation throws std::bad_alloc.
void installMemoryReserve();

// Takes back the blocks given up, as far as memory allows; never throws.
void renewMemoryReserve() noexcept;

} // namespace chromosome_analyze
