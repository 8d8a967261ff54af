#include "mask/MaskDerivation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"
#include "mask/DimPartJoining.hpp"
#include "mask/OtsuSplit.hpp"

namespace chromosome_analyze {

namespace {

constexpr int kLevels = 256;
// A 3x3 median removes single-pixel noise without moving an outline.
constexpr int kDenoiseAperture = 3;
// Levels as shares of the way from the background level up to the typical chromosome level.
// Certainly chromosome: half way, where the outline of a blurred edge lies.
constexpr double kSeedShare = 0.5;
// Possibly chromosome, when next to one: a quarter of the way, low enough for pale bands and dim
// ends, clear of the background.
constexpr double kContrastShare = 0.25;
// The dim level also stays this many background deviations above the background level.
constexpr double kBackgroundDeviations = 3.0;
// Otsu splits any frame in two; the split is a chromosome only when its classes lie further
// apart than this many noise deviations (pure noise gives about 0.4, real cells 2.4 and more) ...
constexpr double kContrastToNoise = 1.5;
// ... and at least this many grey levels apart.
constexpr double kMinContrast = 8.0;
// Median absolute deviation to standard deviation of a normal distribution; neighbour
// differences have twice the variance of the pixels.
constexpr double kMadToSigma = 1.0 / 0.6745;
const double kDifferenceToPixel = 1.0 / std::sqrt(2.0);

using Histogram = std::array<double, kLevels>;

// The histogram of all of `signal`, and its two parts at and below `split` (the background) and
// above it.
struct SplitHistograms {
    Histogram background{};
    Histogram foreground{};
};

SplitHistograms histogramsOf(const LevelCounts& counts, int split)
{
    SplitHistograms histograms;
    for (int level = 0; level < kLevels; ++level)
        (level <= split ? histograms.background : histograms.foreground)[static_cast<std::size_t>(level)] =
            static_cast<double>(counts[static_cast<std::size_t>(level)]);
    return histograms;
}

bool isEmpty(const Histogram& counts)
{
    return std::all_of(counts.begin(), counts.end(), [](double count) { return count == 0.0; });
}

int modeOf(const Histogram& counts)
{
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

double medianOf(const Histogram& counts)
{
    double total = 0.0;
    for (double count : counts)
        total += count;
    double below = 0.0;
    for (int level = 0; level < kLevels; ++level) {
        below += counts[static_cast<std::size_t>(level)];
        if (below * 2.0 >= total)
            return level;
    }
    return kLevels - 1;
}

// Root mean square distance below the background peak: the side of the peak away from the
// chromosomes holds only background, so its spread is the background's own.
double spreadBelow(const Histogram& counts, int peak)
{
    double sum = 0.0;
    double total = counts[static_cast<std::size_t>(peak)];
    for (int level = 0; level < peak; ++level) {
        const double distance = peak - level;
        sum += counts[static_cast<std::size_t>(level)] * distance * distance;
        total += counts[static_cast<std::size_t>(level)];
    }
    return total > 0.0 ? std::sqrt(sum / total) : 0.0;
}

// Pixel noise from the differences of horizontal neighbours that are both background (`signal`
// at most `split`): robust against the chromosomes' own bands, and the full noise of a frame
// that is noise alone. A difference does not depend on the polarity, so `grey` serves as it is;
// the median is read from the differences' histogram (the upper middle element, as a sort gives it).
double backgroundNoise(const cv::Mat& grey, const cv::Mat& signal, int split)
{
    std::array<std::size_t, kLevels> differences{};
    std::size_t count = 0;
    for (int y = 0; y < grey.rows; ++y) {
        stopPoint();
        const uchar* greyRow = grey.ptr<uchar>(y);
        const uchar* signalRow = signal.ptr<uchar>(y);
        for (int x = 1; x < grey.cols; ++x)
            if (signalRow[x] <= split && signalRow[x - 1] <= split) {
                ++differences[static_cast<std::size_t>(std::abs(greyRow[x] - greyRow[x - 1]))];
                ++count;
            }
    }
    if (count == 0)
        return 0.0;
    const std::size_t middle = count / 2;
    std::size_t seen = 0;
    int difference = 0;
    while (seen + differences[static_cast<std::size_t>(difference)] <= middle)
        seen += differences[static_cast<std::size_t>(difference++)];
    return difference * kMadToSigma * kDifferenceToPixel;
}

} // namespace

cv::Mat deriveMask(const cv::Mat& grey, bool brightOnDark)
{
    const auto none = [&grey] { return cv::Mat::zeros(grey.size(), CV_8UC1); };
    if (grey.empty())
        return none();
    // Chromosomes bright from here on. A median of the inverted pixels is the inverted median.
    cv::Mat signal;
    cv::medianBlur(grey, signal, kDenoiseAperture);
    stopPoint();
    if (!brightOnDark)
        cv::bitwise_not(signal, signal);
    stopPoint();
    // Otsu's split and both classes' histograms from one count of the levels.
    const LevelCounts counts = countLevels(signal);
    const int split = otsuSplit(counts);
    const SplitHistograms histograms = histogramsOf(counts, split);
    // Otsu splits a flat frame anywhere; one class empty is no split at all.
    if (isEmpty(histograms.foreground) || isEmpty(histograms.background))
        return none();
    const int backgroundLevel = modeOf(histograms.background);
    const double contrast = medianOf(histograms.foreground) - backgroundLevel;
    const double noise = std::max(backgroundNoise(grey, signal, split), 1.0);
    if (contrast < kContrastToNoise * noise || contrast < kMinContrast)
        return none();
    const double margin = std::max(kContrastShare * contrast,
                                   kBackgroundDeviations * spreadBelow(histograms.background, backgroundLevel));
    // Pixels above these levels are seeds and dim, as an 8-bit threshold compares them.
    const MaskLevels levels{cvFloor(std::min(backgroundLevel + kSeedShare * contrast, static_cast<double>(split))),
                            cvFloor(std::min(backgroundLevel + margin, static_cast<double>(split)))};
    cv::Mat mask(signal.size(), CV_8UC1); // every pixel written below
    markSeedsWithTheirDimParts(signal, levels, mask);
    return mask;
}

} // namespace chromosome_analyze
