#include "skeleton/SisterChromatids.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "Median.hpp"
#include "skeleton/SkeletonBranches.hpp"

namespace chromosome_analyze {

namespace {

// Sister chromatids part at an acute angle; two chromosomes that cross, or a bent arm and a
// spur, meet at a wider one.
constexpr double kMaxSisterAngle = 60.0 * CV_PI / 180.0;
// Sisters are about as long as each other.
constexpr double kMinSisterLengthRatio = 0.6;
// A branch shorter than this many local half-widths is a spur of the thinning, not a chromatid.
constexpr double kMinBranchHalfWidths = 2.0;
// A sister chromatid is at most this share of the chromosome's width where the sisters join.
constexpr double kMaxSisterWidthShare = 0.75;
// How far apart, in pixels, the first pixels of two branches leaving one fork may lie.
constexpr int kForkReach = 3;
constexpr uchar kOn = 255;

// The angle between the steps `u` and `v`; a half turn when either is no step.
double angleBetween(cv::Point2d u, cv::Point2d v)
{
    const double norms = cv::norm(u) * cv::norm(v);
    if (norms == 0.0)
        return CV_PI;
    return std::acos(std::max(-1.0, std::min(1.0, u.dot(v) / norms)));
}

// The angle between the chords of two branches, each from its first point to its last.
double angleBetween(const Branch& a, const Branch& b)
{
    return angleBetween(a.back() - a.front(), b.back() - b.front());
}

// The half-width of the mask where two branches fork: the widest point near where they start.
double forkHalfWidth(const Branch& a, const Branch& b, const cv::Mat_<float>& halfWidth)
{
    double widest = 0.0;
    for (const cv::Point& start : {a.front(), b.front()}) {
        const cv::Rect near(start - cv::Point(kForkReach, kForkReach),
                            cv::Size(2 * kForkReach + 1, 2 * kForkReach + 1));
        double largest = 0.0;
        cv::minMaxLoc(halfWidth(near & cv::Rect(0, 0, halfWidth.cols, halfWidth.rows)), nullptr, &largest);
        widest = std::max(widest, largest);
    }
    return widest;
}

// Where sisters join, at the centromere, they lie side by side: each is far narrower than the
// chromosome there. Two chromosomes that cross are as wide as the crossing.
bool narrowerThanTheirFork(const Branch& a, const Branch& b, const cv::Mat_<float>& halfWidth)
{
    const double limit = kMaxSisterWidthShare * forkHalfWidth(a, b, halfWidth);
    return medianAlong(a, halfWidth) <= limit && medianAlong(b, halfWidth) <= limit;
}

bool areSisters(const Branch& a, const Branch& b, const cv::Mat_<float>& halfWidth)
{
    const double shorter = std::min(branchLength(a), branchLength(b));
    const double longer = std::max(branchLength(a), branchLength(b));
    return longer > 0.0 && shorter >= kMinSisterLengthRatio * longer && angleBetween(a, b) < kMaxSisterAngle &&
           narrowerThanTheirFork(a, b, halfWidth);
}

cv::Point pointAtFraction(const Branch& branch, double fraction)
{
    const double target = fraction * branchLength(branch);
    double walked = 0.0;
    for (std::size_t i = 1; i < branch.size(); ++i) {
        const double step = cv::norm(branch[i] - branch[i - 1]);
        if (walked + step >= target && step > 0.0) {
            const double t = (target - walked) / step;
            const cv::Point2d p = cv::Point2d(branch[i - 1]) + (cv::Point2d(branch[i] - branch[i - 1]) * t);
            return {cvRound(p.x), cvRound(p.y)};
        }
        walked += step;
    }
    return branch.back();
}

// The middle between two sisters, from their common point out to the middle of their tips.
std::vector<cv::Point> midline(const Branch& a, const Branch& b)
{
    const int steps = std::max(1, cvRound(std::max(branchLength(a), branchLength(b))));
    std::vector<cv::Point> middle;
    for (int i = 0; i <= steps; ++i) {
        const double fraction = static_cast<double>(i) / steps;
        const cv::Point p = (pointAtFraction(a, fraction) + pointAtFraction(b, fraction)) / 2;
        if (middle.empty() || middle.back() != p)
            middle.push_back(p);
    }
    return middle;
}

bool isChromatid(const Branch& branch, const cv::Mat_<float>& halfWidth)
{
    return branchLength(branch) >= kMinBranchHalfWidths * halfWidth(branch.front());
}

// Where sisters `a` and `b` (ordered from where they join) meet. Two chromatids w wide at an
// angle to each other lie over each other for w / (2 tan(angle / 2)) from there.
SisterJunction junctionOf(cv::Point point, const Branch& a, const Branch& b, const cv::Mat_<float>& halfWidth)
{
    const double chromatid = std::min(medianAlong(a, halfWidth), medianAlong(b, halfWidth));
    const double tangent = std::tan(angleBetween(a, b) / 2.0);
    return {point, tangent > 0.0 ? chromatid / tangent : 0.0, chromatid};
}

struct Fold {
    std::vector<cv::Point> middle; ///< the line along the middle of the two chromatids; empty when none
    SisterJunction junction;       ///< where they join
};

// Two chromatids that join at a fold of an unbranched skeleton: a V without a stem.
Fold foldedAxis(const std::vector<cv::Point>& line, const cv::Mat_<float>& halfWidth)
{
    if (line.size() < 3)
        return {};
    std::size_t fold = 0;
    double sharpest = CV_PI;
    for (std::size_t k = 1; k + 1 < line.size(); ++k) {
        // The chords of the two halves that meet at k, as angleBetween takes them.
        const double angle = angleBetween(line.front() - line[k], line.back() - line[k]);
        if (angle < sharpest) {
            sharpest = angle;
            fold = k;
        }
    }
    const Branch a(line.rbegin() + static_cast<std::ptrdiff_t>(line.size() - 1 - fold), line.rend());
    const Branch b(line.begin() + static_cast<std::ptrdiff_t>(fold), line.end());
    if (!areSisters(a, b, halfWidth))
        return {};
    return {midline(a, b), junctionOf(line[fold], a, b, halfWidth)};
}

// Branches leave one fork when their first pixels lie within the fork's reach, or within the
// mask's half-width there: where two chromatids part at a narrow angle the thinning spreads the
// fork over a few pixels.
bool nearEachOther(cv::Point a, cv::Point b, const cv::Mat_<float>& halfWidth)
{
    const double reach = std::max<double>(kForkReach, std::min(halfWidth(a), halfWidth(b)));
    return std::abs(a.x - b.x) <= reach && std::abs(a.y - b.y) <= reach;
}

// Pairs of sister branches, closest in angle first; each branch is in one pair at most.
std::vector<std::pair<std::size_t, std::size_t>> pairSisters(const std::vector<Branch>& branches,
                                                             const cv::Mat_<float>& halfWidth)
{
    std::vector<std::pair<double, std::pair<std::size_t, std::size_t>>> candidates;
    for (std::size_t i = 0; i < branches.size(); ++i)
        for (std::size_t j = i + 1; j < branches.size(); ++j)
            if (nearEachOther(branches[i].front(), branches[j].front(), halfWidth) &&
                areSisters(branches[i], branches[j], halfWidth))
                candidates.push_back({angleBetween(branches[i], branches[j]), {i, j}});
    std::sort(candidates.begin(), candidates.end());
    std::vector<bool> taken(branches.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const auto& candidate : candidates) {
        const auto [i, j] = candidate.second;
        if (taken[i] || taken[j])
            continue;
        taken[i] = taken[j] = true;
        pairs.push_back({i, j});
    }
    return pairs;
}

void drawLine(cv::Mat& skeleton, const std::vector<cv::Point>& line)
{
    for (std::size_t i = 1; i < line.size(); ++i)
        cv::line(skeleton, line[i - 1], line[i], cv::Scalar(kOn), 1, cv::LINE_8);
}

// An unbranched skeleton folded at an acute angle is the two chromatids of a V.
MergedSisters mergeFold(const cv::Mat& skeleton, const std::vector<cv::Point>& ends, const cv::Mat_<float>& halfWidth)
{
    if (ends.empty())
        return {skeleton, {}};
    bool reachedFork = false;
    const std::vector<cv::Point> line = walkFromTip(skeleton, ends.front(), reachedFork);
    const Fold fold = reachedFork ? Fold{} : foldedAxis(line, halfWidth);
    if (fold.middle.empty())
        return {skeleton, {}};
    cv::Mat merged = cv::Mat::zeros(skeleton.size(), CV_8UC1);
    drawLine(merged, fold.middle);
    return {merged, {fold.junction}};
}

// mergeSistersAt of `skeleton`, whose `ends` and fork branches `forks` are found already.
MergedSisters mergeFound(const cv::Mat_<float>& halfWidth, const cv::Mat& skeleton, const std::vector<cv::Point>& ends,
                         const std::vector<Branch>& forks)
{
    std::vector<Branch> branches;
    for (const Branch& branch : forks)
        if (isChromatid(branch, halfWidth))
            branches.push_back(branch);
    const auto pairs = pairSisters(branches, halfWidth);
    if (pairs.empty())
        return branches.empty() ? mergeFold(skeleton, ends, halfWidth) : MergedSisters{skeleton, {}};
    MergedSisters merged{skeleton.clone(), {}};
    for (const auto& [i, j] : pairs) {
        for (const Branch* branch : {&branches[i], &branches[j]})
            for (std::size_t k = 1; k < branch->size(); ++k)
                merged.skeleton.at<uchar>((*branch)[k]) = 0;
        drawLine(merged.skeleton, midline(branches[i], branches[j]));
        merged.junctions.push_back(
            junctionOf((branches[i].front() + branches[j].front()) / 2, branches[i], branches[j], halfWidth));
    }
    return merged;
}

} // namespace

MergedSisters mergeSistersAt(const cv::Mat_<float>& halfWidth, const cv::Mat& skeleton)
{
    const std::vector<cv::Point> ends = lineEnds(skeleton);
    return mergeFound(halfWidth, skeleton, ends, forkBranches(skeleton, ends));
}

std::vector<Branch> mergedForkBranches(const cv::Mat_<float>& halfWidth, const cv::Mat& skeleton)
{
    const std::vector<cv::Point> ends = lineEnds(skeleton);
    std::vector<Branch> forks = forkBranches(skeleton, ends);
    const MergedSisters merged = mergeFound(halfWidth, skeleton, ends, forks);
    // Every merge leaves a junction; without one the skeleton, and so its branches, stay as they are.
    if (merged.junctions.empty())
        return forks;
    return forkBranches(merged.skeleton);
}

} // namespace chromosome_analyze
