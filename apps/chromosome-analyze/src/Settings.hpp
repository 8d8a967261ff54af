#pragma once

#include <cstdint>

namespace chromosome_analyze {

/// Images with more pixels are refused unless --max-pixels says otherwise.
constexpr std::int64_t kDefaultMaxPixels = 100'000'000;

/// What the host decides for every chromosome: the centromere search settings and how the
/// mask is made. Defaults were chosen by measuring on the bundled sample (see README).
struct AnalysisSettings {
    int windowPercent = 20;
    double gaussSigma = 6.0;
    double gaussMean = 0.0;
    int maxOffset = 12;
    bool brightOnDark = false;
    int minArea = 60;
    bool profiles = false;
    bool overlay = true;
    std::int64_t maxPixels = kDefaultMaxPixels; ///< larger images are refused before decoding
};

} // namespace chromosome_analyze
