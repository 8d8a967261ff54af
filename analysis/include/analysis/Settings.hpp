#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace chromosome_analyze {

/// The settings' accepted ranges: beyond them no result means anything.
constexpr int kMaxWindowPercent = 99;
constexpr int kMaxOffsetLimit = 1000;
/// Narrower weights leave the axis pixel alone in every cross-section (the weight of its
/// neighbour falls below e^-2); wider ones are flat across the longest cross-section.
constexpr double kMinSigma = 0.5;
constexpr double kMaxSigma = kMaxOffsetLimit;

/// Images with more pixels are refused unless --max-pixels says otherwise.
constexpr std::int64_t kDefaultMaxPixels = 100'000'000;

/// A flag that, once it holds true, asks the work under way to give up; null: never.
using StopFlag = const std::atomic<bool>*;

/// True once `stop` holds true.
inline bool stopAsked(StopFlag stop) { return stop != nullptr && stop->load(std::memory_order_relaxed); }

/// Which way round the chromosomes are: read from each image unless forced.
enum class Polarity { Automatic, Bright, Dark };

/// What the host decides for every chromosome: the centromere search settings and how the
/// mask is made. The weights' sigma and the cross-sections' reach follow each chromosome's
/// width unless set (see docs/program.md).
struct AnalysisSettings {
    int windowPercent = 20;
    std::optional<double> gaussSigma;
    double gaussMean = 0.0;
    std::optional<int> maxOffset;
    Polarity polarity = Polarity::Automatic;
    int minArea = 60;
    bool profiles = false;
    bool overlay = true;
    bool karyogram = true;                      ///< a karyogram sheet for every spread
    std::int64_t maxPixels = kDefaultMaxPixels; ///< larger images are refused before decoding
    /// Once it holds true the analysis under way gives up and reports the image as not analysed
    /// (none: never); read between the stages and in every loop that grows with the image. The
    /// flag must outlive the call.
    StopFlag stop = nullptr;
};

/// The settings one chromosome's centromere search runs with.
struct SearchSettings {
    int windowPercent = 0;
    double gaussSigma = 0.0;
    double gaussMean = 0.0;
    int maxOffset = 0;
};

} // namespace chromosome_analyze
