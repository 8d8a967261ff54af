#include "components/ComponentSplitting.hpp"

#include <algorithm>
#include <climits>
#include <functional>
#include <queue>

#include <opencv2/imgproc.hpp>

#include "Median.hpp"
#include "components/ComponentShape.hpp"
#include "components/PieceCounts.hpp"

namespace chromosome_analyze {

double medianInk(const cv::Mat& ink, const cv::Mat& where)
{
    // Counted by level: the two middle values are read from the counts, as a sort would order them.
    LevelCounts counts{};
    std::size_t total = 0;
    for (int y = 0; y < ink.rows; ++y) {
        const uchar* inkRow = ink.ptr<uchar>(y);
        const uchar* whereRow = where.ptr<uchar>(y);
        for (int x = 0; x < ink.cols; ++x)
            if (whereRow[x] != 0) {
                ++counts[inkRow[x]];
                ++total;
            }
    }
    if (total == 0)
        return 0.0;
    const double upper = levelAtRank(counts, total / 2);
    return total % 2 != 0 ? upper : (levelAtRank(counts, total / 2 - 1) + upper) / 2.0;
}

namespace {

// A fall-apart below this share of the way from the outline level up to the dimmer piece's
// median ink is a gap between chromosomes; a dip higher up is a constriction or a pale band of
// one chromosome.
constexpr double kGapDepth = 0.6;
// In a heap the halo of the chromosomes around lifts the stain where two of them touch, so a
// fall-apart this far up is a gap as well, between cores each as large as a small chromosome's.
constexpr double kHeapGapDepth = 0.75;
constexpr int kMaxInk = 255;
constexpr int kConnectivity = 8;

struct Splitting {
    cv::Mat ink;  // bbox-sized
    cv::Mat mask; // bbox-sized, the whole component
    double outlineLevel;
    double minPieceArea;
    const std::function<bool(const cv::Mat&)>& holdsSeveral;
    double heapCoreArea; // 0 outside a heap
};

// The least of the 3 x 3 neighbourhood of (x, y) in `mask`, 0 past its edges.
uchar neighbourhoodMin(const cv::Mat& mask, int x, int y)
{
    if (x == 0 || y == 0 || x + 1 == mask.cols || y + 1 == mask.rows)
        return 0;
    uchar least = UCHAR_MAX;
    for (int dy = -1; dy <= 1; ++dy) {
        const uchar* row = mask.ptr<uchar>(y + dy);
        least = std::min({least, row[x - 1], row[x], row[x + 1]});
    }
    return least;
}

// The median ink on the mask's outline: its pixels less their erosion with the background
// around, read pixel by pixel instead of through a padded erosion's buffers.
double outlineLevelOf(const cv::Mat& ink, const cv::Mat& mask)
{
    cv::Mat outline(mask.size(), CV_8UC1);
    for (int y = 0; y < mask.rows; ++y) {
        const uchar* maskRow = mask.ptr<uchar>(y);
        uchar* outlineRow = outline.ptr<uchar>(y);
        for (int x = 0; x < mask.cols; ++x)
            outlineRow[x] = maskRow[x] & static_cast<uchar>(~neighbourhoodMin(mask, x, y));
    }
    return medianInk(ink, outline);
}

std::vector<cv::Mat> piecesAbove(const Splitting& splitting, const cv::Mat& region, int threshold)
{
    cv::Mat above;
    cv::compare(splitting.ink, threshold, above, cv::CMP_GT);
    above &= region;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(above, labels, stats, centroids, kConnectivity, CV_32S);
    std::vector<cv::Mat> pieces;
    for (int label = 1; label < count; ++label)
        if (stats.at<int>(label, cv::CC_STAT_AREA) >= splitting.minPieceArea) {
            cv::Mat piece;
            cv::compare(labels, label, piece, cv::CMP_EQ);
            pieces.push_back(piece);
        }
    return pieces;
}

// Whether a fall-apart at `threshold` lies less than `depth` of the way from `base` up to `dimmest`.
bool fallsToGap(int threshold, double base, double dimmest, double depth)
{
    return threshold - base < depth * (dimmest - base);
}

// The level a gap's depth is measured from is the component's outline, or, in a piece still too
// large for one chromosome, the level `from` where that piece came apart, so that chromosomes
// joined by a halo of stain brighter than the outline separate where their own cores do. Whether
// `region` is such a piece is asked only when the two levels disagree.
bool isGap(const Splitting& splitting, const cv::Mat& region, int from, const std::vector<cv::Mat>& pieces,
           int threshold)
{
    double dimmest = kMaxInk;
    for (const cv::Mat& piece : pieces)
        dimmest = std::min(dimmest, medianInk(splitting.ink, piece));
    // In a heap, cores each of a small chromosome's size part at a shallower fall as well.
    const bool heapCores = splitting.heapCoreArea > 0.0 &&
                           std::all_of(pieces.begin(), pieces.end(), [&](const cv::Mat& piece) {
                               return cv::countNonZero(piece) >= splitting.heapCoreArea;
                           });
    const auto gapFrom = [&](double base) {
        return fallsToGap(threshold, base, dimmest, kGapDepth) ||
               (heapCores && fallsToGap(threshold, base, dimmest, kHeapGapDepth));
    };
    const bool fromOutline = gapFrom(splitting.outlineLevel);
    if (from <= splitting.outlineLevel)
        return fromOutline;
    const bool fromPiece = gapFrom(from);
    if (fromPiece == fromOutline)
        return fromOutline;
    return splitting.holdsSeveral(region) ? fromPiece : fromOutline;
}

// The cores of the chromosomes in `region`, which exists above `from`.
void collectCores(const Splitting& splitting, const cv::Mat& region, int from, std::vector<cv::Mat>& cores)
{
    // Counted for all thresholds at once; labelled only where the region falls apart.
    const std::array<int, kInkLevels> counts = largePieceCounts(splitting.ink, region, from, splitting.minPieceArea);
    for (int threshold = from + 1; threshold < kMaxInk; ++threshold) {
        const int count = counts[static_cast<std::size_t>(threshold)];
        if (count == 0)
            break;
        if (count == 1)
            continue;
        const std::vector<cv::Mat> pieces = piecesAbove(splitting, region, threshold);
        if (!isGap(splitting, region, from, pieces, threshold))
            break;
        for (const cv::Mat& piece : pieces)
            collectCores(splitting, piece, threshold, cores);
        return;
    }
    cores.push_back(region);
}

struct Front {
    uchar ink;
    long order;
    cv::Point at;
    int label;
    bool operator<(const Front& other) const
    {
        // Brightest first; among equals the earliest, so the growth is the same on every run.
        return ink != other.ink ? ink < other.ink : order > other.order;
    }
};

// Grows the cores over the mask, brightest pixels first: a watershed on the ink.
cv::Mat_<int> growCores(const Splitting& splitting, const std::vector<cv::Mat>& cores)
{
    cv::Mat_<int> labels(splitting.mask.size(), 0);
    for (std::size_t i = 0; i < cores.size(); ++i)
        labels.setTo(static_cast<int>(i) + 1, cores[i]);
    std::priority_queue<Front> front;
    long order = 0;
    const auto pushNeighbours = [&](cv::Point at, int label) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const cv::Point next(at.x + dx, at.y + dy);
                if (next.x < 0 || next.y < 0 || next.x >= labels.cols || next.y >= labels.rows)
                    continue;
                if (labels(next) == 0 && splitting.mask.at<uchar>(next) != 0)
                    front.push({splitting.ink.at<uchar>(next), order++, next, label});
            }
    };
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (labels(y, x) != 0)
                pushNeighbours({x, y}, labels(y, x));
    while (!front.empty()) {
        const Front next = front.top();
        front.pop();
        if (labels(next.at) != 0)
            continue;
        labels(next.at) = next.label;
        pushNeighbours(next.at, next.label);
    }
    return labels;
}

} // namespace

PieceLabels splitComponent(const cv::Mat& inkBox, const Component& component, double minPieceArea,
                           const std::function<bool(const cv::Mat&)>& holdsSeveral, double heapCoreArea)
{
    const Splitting splitting{inkBox, component.mask, outlineLevelOf(inkBox, component.mask), minPieceArea,
                              holdsSeveral, heapCoreArea};
    std::vector<cv::Mat> cores;
    collectCores(splitting, component.mask, static_cast<int>(splitting.outlineLevel), cores);
    if (cores.size() < 2)
        return {cv::Mat_<int>(component.mask.size(), 0).setTo(1, component.mask), 1};
    return {growCores(splitting, cores), static_cast<int>(cores.size())};
}

std::vector<cv::Mat> pieceMasks(const PieceLabels& pieces)
{
    std::vector<cv::Mat> masks;
    for (int label = 1; label <= pieces.count; ++label) {
        cv::Mat mask;
        cv::compare(pieces.labels, label, mask, cv::CMP_EQ);
        if (cv::countNonZero(mask) > 0)
            masks.push_back(mask);
    }
    return masks;
}

} // namespace chromosome_analyze
