#pragma once

namespace chromosome_analyze {

/// How often the two costly per-component stages have run in this process, over all threads.
/// A component's frame makes each once; a test holds the analysis to that.
struct StageCounts {
    long thinnings = 0;
    long distanceMaps = 0;
};

/// The counts so far.
StageCounts stageCounts();

/// Called by the thinning and by the distance map, once per run of either.
void countThinning();
void countDistanceMap();

} // namespace chromosome_analyze
