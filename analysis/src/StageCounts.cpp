/*
 * Counts runs in process-wide atomics; relaxed order is enough because the totals guard no other
 * data.
 */
#include "StageCounts.hpp"

#include <atomic>

namespace chromosome_analyze {

namespace {

std::atomic<long> thinnings{0};
std::atomic<long> distanceMaps{0};

} // namespace

StageCounts stageCounts()
{
    // Loaded separately, so the pair may straddle a concurrent count.
    return {thinnings.load(std::memory_order_relaxed), distanceMaps.load(std::memory_order_relaxed)};
}

void countThinning() { thinnings.fetch_add(1, std::memory_order_relaxed); }

void countDistanceMap() { distanceMaps.fetch_add(1, std::memory_order_relaxed); }

} // namespace chromosome_analyze
