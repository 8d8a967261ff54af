#include "mask/MaskDerivation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

namespace {

constexpr int kLevels = 256;
// A 3x3 median removes single-pixel noise without moving an outline.
constexpr int kDenoiseAperture = 3;
constexpr uchar kInside = 255;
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

constexpr int kConnectivity = 8;

using Histogram = std::array<double, kLevels>;

Histogram histogramOf(const cv::Mat& signal, const cv::Mat& where)
{
    Histogram counts{};
    for (int y = 0; y < signal.rows; ++y)
        for (int x = 0; x < signal.cols; ++x)
            if (where.at<uchar>(y, x) != 0)
                counts[signal.at<uchar>(y, x)] += 1.0;
    return counts;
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

// Pixel noise from the differences of horizontal neighbours that are both background: robust
// against the chromosomes' own bands, and the full noise of a frame that is noise alone.
double backgroundNoise(const cv::Mat& raw, const cv::Mat& background)
{
    std::vector<int> differences;
    for (int y = 0; y < raw.rows; ++y)
        for (int x = 1; x < raw.cols; ++x)
            if (background.at<uchar>(y, x) != 0 && background.at<uchar>(y, x - 1) != 0)
                differences.push_back(std::abs(raw.at<uchar>(y, x) - raw.at<uchar>(y, x - 1)));
    if (differences.empty())
        return 0.0;
    const auto middle = differences.begin() + static_cast<std::ptrdiff_t>(differences.size() / 2);
    std::nth_element(differences.begin(), middle, differences.end());
    return *middle * kMadToSigma * kDifferenceToPixel;
}

constexpr int kNoPart = 0;
constexpr int kSeveralParts = -1;

// Which part of `seeds` each region of `dimLabels` touches (8-connected): kNoPart, the part's
// label, or kSeveralParts.
std::vector<int> partsTouched(const cv::Mat& dimLabels, int dimCount, const cv::Mat& seedLabels)
{
    std::vector<int> touched(static_cast<std::size_t>(dimCount), kNoPart);
    for (int y = 0; y < dimLabels.rows; ++y)
        for (int x = 0; x < dimLabels.cols; ++x) {
            const int region = dimLabels.at<int>(y, x);
            if (region == 0)
                continue;
            int& part = touched[static_cast<std::size_t>(region)];
            for (int ny = std::max(0, y - 1); ny <= std::min(dimLabels.rows - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(dimLabels.cols - 1, x + 1); ++nx) {
                    const int seed = seedLabels.at<int>(ny, nx);
                    if (seed != 0 && seed != part && part != kSeveralParts)
                        part = part == kNoPart ? seed : kSeveralParts;
                }
        }
    return touched;
}

// A dim region (a pale band, a dim end, the fringe of the outline) joins the one chromosome it
// touches. One that touches none is a speck; one that touches several lies between
// chromosomes close together and would join them.
cv::Mat withDimPartsOfOneChromosome(const cv::Mat& seeds, const cv::Mat& dim)
{
    cv::Mat seedLabels, dimLabels;
    cv::connectedComponents(seeds, seedLabels, kConnectivity, CV_32S);
    const int dimCount = cv::connectedComponents(dim, dimLabels, kConnectivity, CV_32S);
    const std::vector<int> touched = partsTouched(dimLabels, dimCount, seedLabels);
    cv::Mat mask = seeds.clone();
    for (int y = 0; y < dim.rows; ++y)
        for (int x = 0; x < dim.cols; ++x) {
            const int region = dimLabels.at<int>(y, x);
            if (region != 0 && touched[static_cast<std::size_t>(region)] > kNoPart)
                mask.at<uchar>(y, x) = kInside;
        }
    return mask;
}

} // namespace

cv::Mat deriveMask(const cv::Mat& grey, bool brightOnDark)
{
    const cv::Mat none = cv::Mat::zeros(grey.size(), CV_8UC1);
    if (grey.empty())
        return none;
    // Chromosomes bright from here on.
    cv::Mat raw = grey.clone();
    if (!brightOnDark)
        cv::bitwise_not(grey, raw);
    cv::Mat signal;
    cv::medianBlur(raw, signal, kDenoiseAperture);
    cv::Mat background;
    const double split = cv::threshold(signal, background, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat foreground;
    cv::bitwise_not(background, foreground);
    // Otsu splits a flat frame anywhere; one class empty is no split at all.
    if (cv::countNonZero(foreground) == 0 || cv::countNonZero(background) == 0)
        return none;
    const Histogram backgroundLevels = histogramOf(signal, background);
    const int backgroundLevel = modeOf(backgroundLevels);
    const double contrast = medianOf(histogramOf(signal, foreground)) - backgroundLevel;
    const double noise = std::max(backgroundNoise(raw, background), 1.0);
    if (contrast < kContrastToNoise * noise || contrast < kMinContrast)
        return none;
    const double margin =
        std::max(kContrastShare * contrast, kBackgroundDeviations * spreadBelow(backgroundLevels, backgroundLevel));
    cv::Mat seeds, dim;
    cv::threshold(signal, seeds, std::min(backgroundLevel + kSeedShare * contrast, split), kInside, cv::THRESH_BINARY);
    cv::threshold(signal, dim, std::min(backgroundLevel + margin, split), kInside, cv::THRESH_BINARY);
    dim.setTo(0, seeds);
    return withDimPartsOfOneChromosome(seeds, dim);
}

} // namespace chromosome_analyze
