#include <centromere/Centromere.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "Trellis.hpp"

namespace {

constexpr std::size_t kMinimumAxisPoints = 3;
constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kGaussExponentFactor = -0.5;
constexpr double kPercent = 100.0;
constexpr double kTiedLengthFactor = 0.51;
constexpr double kWindowHalving = 0.5;
constexpr double kTieHalving = 2.0;
// firstIndex while no search result is held.
constexpr int kNoSearch = -1;

int fail(MessageQueue& queue, int status, std::string text)
{
    queue.setError(std::move(text));
    return status;
}

bool isGreyImage(const cv::Mat& image) { return !image.empty() && image.dims == 2 && image.type() == CV_8UC1; }

int validateImages(const cv::Mat& greyImage, const cv::Mat& maskImage, MessageQueue& queue)
{
    if (greyImage.empty()) {
        return fail(queue, Centromere::kErrorInvalidImages, "Grey image is empty");
    }
    if (maskImage.empty()) {
        return fail(queue, Centromere::kErrorInvalidImages, "Mask image is empty");
    }
    if (!isGreyImage(greyImage)) {
        return fail(queue, Centromere::kErrorInvalidImages,
                    "Grey image is not a two-dimensional 8-bit single-channel (CV_8UC1) image");
    }
    if (!isGreyImage(maskImage)) {
        return fail(queue, Centromere::kErrorInvalidImages,
                    "Mask image is not a two-dimensional 8-bit single-channel (CV_8UC1) image");
    }
    if (greyImage.size() != maskImage.size()) {
        return fail(queue, Centromere::kErrorInvalidImages, "Grey image and mask image differ in size");
    }
    return Centromere::kSuccess;
}

int validateAxisPoints(const std::vector<cv::Point>& axisPoints, cv::Size imageSize, MessageQueue& queue)
{
    if (axisPoints.size() < kMinimumAxisPoints) {
        return fail(queue, Centromere::kErrorTooFewAxisPoints,
                    "Too few axis points: " + num2String(static_cast<int>(axisPoints.size())) +
                        " given, at least 3 needed");
    }
    const cv::Rect image(cv::Point(0, 0), imageSize);
    for (std::size_t i = 0; i < axisPoints.size(); ++i) {
        const cv::Point& point = axisPoints[i];
        if (!image.contains(point)) {
            return fail(queue, Centromere::kErrorAxisPointOutsideImage,
                        "Axis point " + num2String(static_cast<int>(i)) + " at (" + num2String(point.x) + ", " +
                            num2String(point.y) + ") lies outside the images (" + num2String(imageSize.width) +
                            " columns, " + num2String(imageSize.height) + " rows)");
        }
    }
    return Centromere::kSuccess;
}

int validateGaussSettings(double gaussSigma, double gaussMean, int maxOffset, MessageQueue& queue)
{
    if (!std::isfinite(gaussSigma) || gaussSigma <= 0.0) {
        return fail(queue, Centromere::kErrorInvalidGaussSettings, "gaussSigma must be finite and greater than 0");
    }
    if (!std::isfinite(gaussMean)) {
        return fail(queue, Centromere::kErrorInvalidGaussSettings, "gaussMean must be finite");
    }
    if (maxOffset < 0) {
        return fail(queue, Centromere::kErrorInvalidGaussSettings, "maxOffset must not be negative");
    }
    return Centromere::kSuccess;
}

int validateWindowPercent(int windowPercent, MessageQueue& queue)
{
    if (windowPercent < 0) {
        return fail(queue, Centromere::kErrorInvalidWindow, "windowPercent must not be negative");
    }
    return Centromere::kSuccess;
}

// The four sequences the search reads; entry j was sampled at axis point j + 1.
struct Profiles {
    std::vector<double> lengths;  // L
    std::vector<double> means;    // M
    std::vector<double> scaled;   // S: lengths scaled to the range of the means
    std::vector<double> combined; // V = S + M
};

// Profile positions start to end - 1 that are left out when searching the second candidate.
struct Range {
    std::size_t start;
    std::size_t end;
    std::size_t size() const { return end - start; }
};

// Both candidates as positions of the full profile, with their confidences.
struct Candidates {
    std::size_t firstIndex;
    double firstConfidence;
    std::size_t secondIndex;
    double secondConfidence;
};

// Extremes are found from the front, replacing the current value only by a strictly better one.
double maximumOf(const std::vector<double>& sequence)
{
    double maximum = sequence.front();
    for (const double value : sequence) {
        if (value > maximum) {
            maximum = value;
        }
    }
    return maximum;
}

double minimumOf(const std::vector<double>& sequence)
{
    double minimum = sequence.front();
    for (const double value : sequence) {
        if (value < minimum) {
            minimum = value;
        }
    }
    return minimum;
}

std::size_t countOf(const std::vector<double>& sequence, double wanted)
{
    return static_cast<std::size_t>(std::count(sequence.begin(), sequence.end(), wanted));
}

// The minimum's position; among exactly equal minima the middle one, the later of two middle ones.
std::size_t candidateOf(const std::vector<double>& sequence)
{
    const double minimum = minimumOf(sequence);
    const std::size_t ties = countOf(sequence, minimum);
    // Half the count in floating point, floored, then truncated; a single tie gives 0.
    const auto chosenTie = static_cast<std::size_t>(std::floor(static_cast<double>(ties) / kTieHalving));
    std::size_t tie = 0;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (sequence[i] == minimum && tie++ == chosenTie) {
            return i;
        }
    }
    return 0; // not reached: a finite sequence holds its minimum
}

// Percent of the best possible value at q, divided by 0.51 per entry when the smallest length is
// shared. The numerator is scaled before the division and the divisor is built as (V[q] * 0.51) * c:
// reordering would change the last bits of the confidences hosts compare.
double confidenceAt(const Profiles& profiles, std::size_t q)
{
    const double sum = minimumOf(profiles.means) + minimumOf(profiles.scaled);
    const std::size_t tiedLengths = countOf(profiles.lengths, minimumOf(profiles.lengths));
    if (tiedLengths >= 2) {
        return sum * kPercent / (profiles.combined[q] * kTiedLengthFactor * static_cast<double>(tiedLengths));
    }
    return sum * kPercent / profiles.combined[q];
}

Profiles combine(std::vector<double> lengths, std::vector<double> means)
{
    Profiles profiles{std::move(lengths), std::move(means), {}, {}};
    const double maxLength = maximumOf(profiles.lengths);
    const double maxMean = maximumOf(profiles.means);
    profiles.scaled.reserve(profiles.lengths.size());
    profiles.combined.reserve(profiles.lengths.size());
    for (std::size_t i = 0; i < profiles.lengths.size(); ++i) {
        // Product first, then the division: (maxL * L) / maxM, not maxL * (L / maxM).
        profiles.scaled.push_back(maxLength * profiles.lengths[i] / maxMean);
        profiles.combined.push_back(profiles.scaled[i] + profiles.means[i]);
    }
    return profiles;
}

bool allFinite(const std::vector<double>& sequence)
{
    return std::all_of(sequence.begin(), sequence.end(), [](double value) { return std::isfinite(value); });
}

// The window is windowPercent of the profile entries, rounded, then halved and rounded again, both
// times to the nearest with halves to even (nearbyint under the default mode). The product is formed
// in 64 bits so that no windowPercent can overflow it.
Range exclusionRange(std::size_t count, int windowPercent, std::size_t center)
{
    const std::int64_t product = static_cast<std::int64_t>(count) * windowPercent;
    const double window = std::nearbyint(static_cast<double>(product) / kPercent);
    const double halfWindow = std::nearbyint(window * kWindowHalving);
    const double start = std::max(0.0, static_cast<double>(center) - halfWindow);
    const double end = std::min(static_cast<double>(count), static_cast<double>(center) + halfWindow);
    return Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
}

std::vector<double> withoutRange(const std::vector<double>& sequence, Range range)
{
    std::vector<double> reduced;
    reduced.reserve(sequence.size() - range.size());
    const auto start = static_cast<std::ptrdiff_t>(range.start);
    const auto end = static_cast<std::ptrdiff_t>(range.end);
    reduced.insert(reduced.end(), sequence.begin(), sequence.begin() + start);
    reduced.insert(reduced.end(), sequence.begin() + end, sequence.end());
    return reduced;
}

Profiles withoutRange(const Profiles& profiles, Range range)
{
    return Profiles{withoutRange(profiles.lengths, range), withoutRange(profiles.means, range),
                    withoutRange(profiles.scaled, range), withoutRange(profiles.combined, range)};
}

int checkConfidence(double confidence, MessageQueue& queue)
{
    if (!std::isfinite(confidence)) {
        return fail(queue, Centromere::kErrorNoCandidate, "No centromere candidate: the confidence is not finite");
    }
    return Centromere::kSuccess;
}

// Finds both candidates in the series of the cross-sections; writes `candidates` only on success.
int findCandidates(const Profiles& full, int windowPercent, MessageQueue& queue, Candidates& candidates)
{
    if (!allFinite(full.combined)) {
        return fail(queue, Centromere::kErrorNoCandidate,
                    "No centromere candidate: the combined profile is not finite");
    }
    const std::size_t first = candidateOf(full.combined);
    const double firstConfidence = confidenceAt(full, first);
    int status = checkConfidence(firstConfidence, queue);
    if (status < 0) {
        return status;
    }

    const std::size_t count = full.combined.size();
    const Range window = exclusionRange(count, windowPercent, first);
    if (window.size() >= count) {
        return fail(queue, Centromere::kErrorInvalidWindow,
                    "windowPercent " + num2String(windowPercent) +
                        " removes every profile entry: no second candidate is left");
    }
    const Profiles reduced = withoutRange(full, window);
    const std::size_t secondReduced = candidateOf(reduced.combined);
    const double secondConfidence = confidenceAt(reduced, secondReduced);
    status = checkConfidence(secondConfidence, queue);
    if (status < 0) {
        return status;
    }

    // The reduced position counts without the removed range; the axis point and the ranking need the
    // candidate's place in the full profile.
    const std::size_t second = secondReduced < window.start ? secondReduced : secondReduced + window.size();
    candidates = Candidates{first, firstConfidence, second, secondConfidence};
    return Centromere::kSuccess;
}

// A walk step farther out than the image is wide plus high always lands outside it, where every
// walk ends, so weights beyond that offset are never read: the table stops there, and a huge
// maxOffset costs no memory. The results are those of the full table.
int reachableOffset(int maxOffset, const cv::Mat& image)
{
    const std::int64_t imageExtent = static_cast<std::int64_t>(image.cols) + image.rows;
    return static_cast<int>(std::min<std::int64_t>(maxOffset, imageExtent));
}

// Samples every cross-section of the axis. On failure `queue` holds the sampler's messages and the
// error, and both lists are untouched. The sampler takes the mask first and the grey image second.
int sampleProfiles(const cv::Mat& maskImage, const cv::Mat& greyImage, const std::vector<cv::Point>& axisPoints,
                   std::vector<double> weights, MessageQueue& queue, std::vector<double>& lengths,
                   std::vector<double>& means)
{
    Trellis trellis(maskImage, greyImage, axisPoints, std::move(weights));
    const int status = trellis.getTrellis(lengths, means);
    if (status < 0) {
        trellis.getMsgQueue(queue);
        queue.setError("Error in Trellis::getTrellis(). Error number: " + num2String(status));
    }
    return status;
}

} // namespace

Centromere::Centromere(cv::Mat greyImage, cv::Mat maskImage, std::vector<cv::Point> axisPoints, int windowPercent,
                       double gaussSigma, double gaussMean, int maxOffset)
    : greyImage(std::move(greyImage)), maskImage(std::move(maskImage)), axisPoints(std::move(axisPoints)),
      gaussSigma(gaussSigma), gaussMean(gaussMean), maxOffset(maxOffset), windowPercent(windowPercent)
{
}

int Centromere::getCentromerePoints(cv::Point& firstPoint, cv::Point& secondPoint, double& firstConfidence,
                                    double& secondConfidence, double& ranking)
{
    std::vector<double> widths;
    std::vector<double> means;
    std::vector<double> combined;
    int firstEntry = kNoSearch;
    int secondEntry = kNoSearch;
    return getCentromerePointsAndProfiles(firstPoint, secondPoint, firstConfidence, secondConfidence, ranking, widths,
                                          means, combined, firstEntry, secondEntry);
}

int Centromere::getCentromerePointsAndProfiles(cv::Point& firstPoint, cv::Point& secondPoint, double& firstConfidence,
                                               double& secondConfidence, double& ranking, std::vector<double>& widths,
                                               std::vector<double>& means, std::vector<double>& combined,
                                               int& firstEntry, int& secondEntry)
{
    msgQueue = MessageQueue();
    firstIndex = kNoSearch; // set again only by a complete analysis
    int status = validateImages(greyImage, maskImage, msgQueue);
    if (status == kSuccess) {
        status = validateAxisPoints(axisPoints, greyImage.size(), msgQueue);
    }
    if (status == kSuccess) {
        status = validateGaussSettings(gaussSigma, gaussMean, maxOffset, msgQueue);
    }
    if (status == kSuccess) {
        status = validateWindowPercent(windowPercent, msgQueue);
    }
    if (status < 0) {
        return status;
    }

    std::vector<double> profileLengths;
    std::vector<double> profileMeans;
    status = sampleProfiles(maskImage, greyImage, axisPoints,
                            gaussWeights(gaussSigma, gaussMean, reachableOffset(maxOffset, greyImage)), msgQueue,
                            profileLengths, profileMeans);
    if (status < 0) {
        return status;
    }

    Profiles profiles = combine(std::move(profileLengths), std::move(profileMeans));
    Candidates candidates{};
    status = findCandidates(profiles, windowPercent, msgQueue, candidates);
    if (status < 0) {
        return status;
    }

    // Only a complete analysis reaches the indexes and the caller. Profile entry j was sampled at
    // axis point j + 1, so that is the point reported.
    firstIndex = static_cast<int>(candidates.firstIndex);
    secondIndex = static_cast<int>(candidates.secondIndex);
    calculateRankingScore();
    firstPoint = axisPoints[candidates.firstIndex + 1];
    secondPoint = axisPoints[candidates.secondIndex + 1];
    firstConfidence = candidates.firstConfidence;
    secondConfidence = candidates.secondConfidence;
    ranking = rankingScore;
    widths = std::move(profiles.lengths);
    means = std::move(profiles.means);
    combined = std::move(profiles.combined);
    firstEntry = firstIndex;
    secondEntry = secondIndex;
    return kSuccess;
}

void Centromere::calculateRankingScore()
{
    // The distance is taken in integers; the division comes before the scaling to percent.
    const int distance = std::abs(firstIndex - secondIndex);
    rankingScore = static_cast<double>(distance) / static_cast<double>(axisPoints.size()) * kPercent;
}

int Centromere::getSearchProfiles(std::vector<double>& widths, std::vector<double>& means,
                                  std::vector<double>& combined, int& firstEntry, int& secondEntry) const
{
    if (firstIndex < 0) {
        return kErrorNoSearch;
    }
    // The same sampling as the search; its messages belong to no call of the host's.
    MessageQueue unused;
    std::vector<double> lengths;
    std::vector<double> meanValues;
    const int status = sampleProfiles(maskImage, greyImage, axisPoints,
                                      gaussWeights(gaussSigma, gaussMean, reachableOffset(maxOffset, greyImage)),
                                      unused, lengths, meanValues);
    if (status < 0) {
        return status;
    }
    Profiles profiles = combine(std::move(lengths), std::move(meanValues));
    widths = std::move(profiles.lengths);
    means = std::move(profiles.means);
    combined = std::move(profiles.combined);
    firstEntry = firstIndex;
    secondEntry = secondIndex;
    return kSuccess;
}

std::vector<double> Centromere::getGauss(double sigma, double mean, int maxOffset)
{
    return gaussWeights(sigma, mean, maxOffset);
}

std::vector<double> Centromere::gaussWeights(double sigma, double mean, int maxOffset)
{
    std::vector<double> weights;
    if (maxOffset < 0 || !std::isfinite(sigma) || sigma <= 0.0) {
        return weights;
    }
    weights.reserve(static_cast<std::size_t>(maxOffset) + 1);
    // A wide counter: maxOffset may be the largest int.
    for (std::int64_t i = 0; i <= maxOffset; ++i) {
        const double z = (static_cast<double>(i) - mean) / sigma;
        weights.push_back(std::exp(kGaussExponentFactor * (z * z)) / (sigma * kSqrtTwoPi));
    }
    return weights;
}

int Centromere::getMsgQueue(MessageQueue& queue)
{
    queue = msgQueue;
    return 0;
}
