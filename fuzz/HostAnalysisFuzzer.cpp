// Feeds the analysis library's public call small grey images of any content, with a mask of any
// content or the derived one, under any settings the command line accepts, and checks its
// contract: it returns, every component gets one entry with a documented status, the entry's
// points lie in the image and a located chromosome has finite measures in their ranges.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include <analysis/Analysis.hpp>
#include <opencv2/imgproc.hpp>

#include "FuzzInput.hpp"

namespace {

using namespace chromosome_analyze;

// Small images keep the harness fast (an analysis costs about a third of one at 32 x 32); a
// 16 x 16 image still holds a few chromosomes, touching ones, and ones cut by its edges.
constexpr int kMaxSide = 16;
// Cross-sections end at the image's border, so every reach past its diagonal samples the same
// pixels: reaches drawn stay within twice the side, and only the largest accepted reach, a
// special, goes farther. A wider reach only widens the straightened picture, at a cost.
constexpr int kFarthestDrawnOffset = 2 * kMaxSide;
constexpr int kConnectivity = 8;
constexpr int kGivenMaskFlag = 1;
constexpr int kBrightFlag = 2;
constexpr int kProfilesFlag = 4;
constexpr int kSetSigmaFlag = 8;
constexpr int kSetReachFlag = 16;
constexpr double kPercent = 100.0;
// The library's rounding may lift a confidence of exactly 100 by an ulp or two.
constexpr double kConfidenceSlack = 1e-9;
// Every status an entry may carry: success, Bendline's "too few points", centromere's failures.
const std::set<int> kDocumentedStatuses{0, -1, -2, -3, -4, -5, -6, -7, -300};

cv::Mat readPlane(FuzzInput& input, int rows, int cols)
{
    cv::Mat plane(rows, cols, CV_8UC1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            plane.at<uchar>(y, x) = input.byte();
    return plane;
}

AnalysisSettings readSettings(FuzzInput& input, int flags)
{
    AnalysisSettings settings;
    settings.polarity = (flags & kBrightFlag) != 0 ? Polarity::Bright : Polarity::Automatic;
    settings.profiles = (flags & kProfilesFlag) != 0;
    settings.windowPercent = input.pickInt({0, 1, 10, 20, 50, kMaxWindowPercent}, 0, kMaxWindowPercent);
    double sigma = input.pickDouble({kMinSigma, 1.0, 6.0, 20.0, kMaxSigma}, kMinSigma, kMaxSigma);
    int maxOffset = input.pickInt({0, 1, 4, 12, kFarthestDrawnOffset, kMaxOffsetLimit}, 0, kFarthestDrawnOffset);
    // The reach may be any int; its negation is taken in double, where the least int has one.
    double mean = input.pickDouble({0.0, 1.0, -3.0}, -static_cast<double>(maxOffset), maxOffset);
    settings.minArea = input.pickInt({1, 2, 10, 60}, 1, kMaxSide * kMaxSide);
    // The command line refuses the rest: the host's contract is for the settings it accepts.
    if (!std::isfinite(sigma) || sigma < kMinSigma || sigma > kMaxSigma)
        sigma = kMinSigma;
    if (maxOffset < 0 || maxOffset > kMaxOffsetLimit)
        maxOffset = 0;
    if (!std::isfinite(mean) || std::abs(mean) > maxOffset)
        mean = 0.0;
    // Unset, sigma and reach are fitted to each chromosome; a mean off the axis needs a set reach.
    if ((flags & kSetSigmaFlag) != 0)
        settings.gaussSigma = sigma;
    if ((flags & kSetReachFlag) != 0) {
        settings.maxOffset = maxOffset;
        settings.gaussMean = mean;
    }
    settings.windowPercent = std::clamp(settings.windowPercent, 0, kMaxWindowPercent);
    settings.minArea = std::max(settings.minArea, 1);
    return settings;
}

// The 8-connected parts of `mask` (nonzero inside) of at least `minArea` pixels.
std::size_t componentCount(const cv::Mat& mask, int minArea)
{
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask != 0, labels, stats, centroids, kConnectivity, CV_32S);
    std::size_t large = 0;
    for (int label = 1; label < count; ++label)
        if (stats.at<int>(label, cv::CC_STAT_AREA) >= minArea)
            ++large;
    return large;
}

bool inside(cv::Point p, int rows, int cols) { return p.x >= 0 && p.y >= 0 && p.x < cols && p.y < rows; }

bool finiteIn(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

void checkChromosome(const ChromosomeResult& chromosome, int rows, int cols)
{
    FUZZ_CHECK((cv::Rect(0, 0, cols, rows) & chromosome.bbox) == chromosome.bbox && !chromosome.bbox.empty(),
               "bounding box outside the image");
    if (!chromosome.analysed()) {
        FUZZ_CHECK(chromosome.axis.empty(), "an entry that is not a chromosome was traced");
        return;
    }
    FUZZ_CHECK(kDocumentedStatuses.count(chromosome.status) == 1, "undocumented status");
    for (const cv::Point& p : chromosome.axis)
        FUZZ_CHECK(inside(p, rows, cols), "axis point outside the image");
    if (chromosome.status < 0) {
        FUZZ_CHECK(!chromosome.errors.empty(), "failure without an error message");
        return;
    }
    FUZZ_CHECK(inside(chromosome.first.point, rows, cols) && inside(chromosome.second.point, rows, cols),
               "candidate outside the image");
    const double mostConfident = kPercent * (1.0 + kConfidenceSlack);
    FUZZ_CHECK(finiteIn(chromosome.first.confidence, 0.0, mostConfident) &&
                   finiteIn(chromosome.second.confidence, 0.0, mostConfident),
               "confidence not a percentage");
    FUZZ_CHECK(finiteIn(chromosome.ranking, 0.0, kPercent), "ranking not a percentage");
    FUZZ_CHECK(finiteIn(chromosome.centromericIndex, 0.0, 1.0), "centromeric index outside [0, 1]");
    FUZZ_CHECK(std::isfinite(chromosome.axisLength) && chromosome.shortArm >= 0.0 && chromosome.longArm >= 0.0,
               "arm lengths not finite or negative");
    FUZZ_CHECK(inside(chromosome.shortArmEnd, rows, cols), "short arm end outside the image");
}

} // namespace

// OpenCV's worker threads only spin beside images this small; one thread runs each input at
// once, as the program's batch workers do.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cv::setNumThreads(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const int rows = 1 + input.byte() % kMaxSide;
    const int cols = 1 + input.byte() % kMaxSide;
    const int flags = input.byte();
    const AnalysisSettings settings = readSettings(input, flags);
    const cv::Mat grey = readPlane(input, rows, cols);
    const cv::Mat mask = (flags & kGivenMaskFlag) != 0 ? readPlane(input, rows, cols) : cv::Mat();

    const AnalysisResult result = analysePixels(grey, mask, settings);

    FUZZ_CHECK(result.width == cols && result.height == rows, "image size not recorded");
    // An image without a chromosome is an error that still lists what it holds.
    const bool anyChromosome =
        std::any_of(result.chromosomes.begin(), result.chromosomes.end(),
                    [](const ChromosomeResult& c) { return c.kind == ComponentKind::Chromosome; });
    FUZZ_CHECK(result.error.empty() == anyChromosome, "error and entries disagree");
    // A component is one entry, or several when it is split into the chromosomes it holds.
    if (!mask.empty() && result.error.empty())
        FUZZ_CHECK(result.chromosomes.size() >= componentCount(mask, settings.minArea),
                   "a component without its entry");
    for (std::size_t i = 0; i < result.chromosomes.size(); ++i) {
        FUZZ_CHECK(result.chromosomes[i].id == static_cast<int>(i) + 1, "ids not numbered from 1");
        checkChromosome(result.chromosomes[i], rows, cols);
    }

    FUZZ_CHECK(result.straightened.size() == result.chromosomes.size(), "a chromosome without its straightening");
    for (const StraightenedChromosome& straight : result.straightened)
        FUZZ_CHECK(straight.image.empty() ||
                       (straight.centromereRow >= 0 && straight.centromereRow < straight.image.rows),
                   "centromere row outside the straightened picture");
    return 0;
}
