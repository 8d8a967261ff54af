#include "components/ComponentClassification.hpp"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "Median.hpp"
#include "components/RoundBlob.hpp"
#include "skeleton/AxisTracing.hpp"
#include "skeleton/SisterChromatids.hpp"
#include "skeleton/SkeletonBranches.hpp"
#include "skeleton/SpurPruning.hpp"

namespace chromosome_analyze {

namespace {

// A chromosome is at most a few of its widths wide anywhere and at most some tens of square
// widths large (long and thin); a nucleus or a heap of chromosomes is more.
constexpr double kMaxWidthFactor = 3.0;
constexpr double kMaxAreaFactor = 40.0;
// A chromatid gap or a pale band leaves a small hole in a chromosome, never most of it.
constexpr double kMaxHoleShare = 0.3;
// A nucleus is nearly convex; a heap of chromosomes is ragged.
constexpr double kNucleusSolidity = 0.85;
// Pieces against the spread's typical chromosome: the smallest chromosomes are about a third of
// the typical one, the largest about twice it.
constexpr double kDebrisShare = 0.15;
// A small chromosome can look round when imaged coarsely, but it is still as large as the
// smallest chromosomes; a speck is not. Without any rod to compare with, nothing round is one.
constexpr double kSmallestChromosomeShare = 1.0 / 3.0;
constexpr double kClusterShare = 3.0;
constexpr double kClusterWidthFactor = 2.2;
// A skeleton branch shorter than half a width is a spur of the thinning; three arms at least a
// width long and at least 0.7 widths wide are chromosomes that touch or cross.
constexpr double kSpurWidths = 0.5;
constexpr double kLongBranchWidths = 1.0;
constexpr double kArmWidthShare = 0.7;
constexpr long kClusterBranches = 3;
// Beyond these a component may hold several chromosomes: larger than the typical component
// (half the chromosomes of a spread are), or wider than the widest chromosomes.
constexpr double kSeveralAreaShare = 1.0;
constexpr double kSeveralWidthFactor = 1.6;

ComponentKind nucleusOrCluster(const ComponentShape& shape)
{
    return shape.solidity >= kNucleusSolidity ? ComponentKind::Nucleus : ComponentKind::Cluster;
}

// A crop cut close around one chromosome spans its frame too, but its rounded ends leave the
// corners out; a mask that takes in all four corners is the frame itself.
bool coversFrameCorners(const Component& component, cv::Size frame)
{
    if (component.bbox != cv::Rect(0, 0, frame.width, frame.height))
        return false;
    const cv::Mat& mask = component.mask;
    return mask.at<uchar>(0, 0) != 0 && mask.at<uchar>(0, mask.cols - 1) != 0 &&
           mask.at<uchar>(mask.rows - 1, 0) != 0 && mask.at<uchar>(mask.rows - 1, mask.cols - 1) != 0;
}

// Twice the branch's median distance to the outline.
double branchWidth(const Branch& branch, const cv::Mat_<float>& distance)
{
    return 2.0 * medianAlong(branch, distance);
}

// Three arms as long and as wide as a chromosome that leave one skeleton are chromosomes that
// touch or cross; the thinning's spurs are shorter, and sister chromatids lying apart count as
// the one arm they make.
bool isBranched(const ComponentFrame& frame, double width)
{
    const cv::Mat_<float>& distance = frame.distances();
    const std::vector<Branch> branches = mergedForkBranches(distance, frame.prunedSkeleton(kSpurWidths * width));
    const auto arms = std::count_if(branches.begin(), branches.end(), [&](const Branch& branch) {
        return branchLength(branch) >= kLongBranchWidths * width &&
               branchWidth(branch, distance) >= kArmWidthShare * width;
    });
    return arms >= kClusterBranches;
}

} // namespace

bool spansFrame(const Component& component, cv::Size frame)
{
    const cv::Rect& box = component.bbox;
    const bool acrossWidth = box.x == 0 && box.br().x == frame.width;
    const bool acrossHeight = box.y == 0 && box.br().y == frame.height;
    return acrossWidth || acrossHeight;
}

ComponentKind screenComponent(const Component& component, const ComponentShape& shape, cv::Size frame, double width)
{
    if (coversFrameCorners(component, frame))
        return ComponentKind::Background;
    // A mesh, more hole than mask: what a threshold leaves of noise.
    if (component.holeArea > kMaxHoleShare * shape.area)
        return spansFrame(component, frame) ? ComponentKind::Background : ComponentKind::Debris;
    if (2.0 * shape.maxHalfWidth > kMaxWidthFactor * width || shape.area > kMaxAreaFactor * width * width)
        return spansFrame(component, frame) ? ComponentKind::Background : nucleusOrCluster(shape);
    return ComponentKind::Chromosome;
}

bool mayHoldSeveral(const ComponentShape& shape, const SpreadScale& scale)
{
    return shape.area > kSeveralAreaShare * scale.area || 2.0 * shape.maxHalfWidth > kSeveralWidthFactor * scale.width;
}

bool isSpeck(const ComponentShape& shape, const SpreadScale& scale)
{
    return shape.area < kDebrisShare * scale.area;
}

ComponentKind classifyPiece(const ComponentFrame& piece, const SpreadScale& scale)
{
    const ComponentShape& shape = piece.shape();
    if (isSpeck(shape, scale))
        return ComponentKind::Debris;
    if (2.0 * shape.maxHalfWidth > kMaxWidthFactor * scale.width)
        return nucleusOrCluster(shape);
    if (isRoundBlob(shape) && (scale.rodArea == 0.0 || shape.area < kSmallestChromosomeShare * scale.rodArea))
        return ComponentKind::Debris;
    if (shape.area > kClusterShare * scale.area || 2.0 * shape.maxHalfWidth > kClusterWidthFactor * scale.width)
        return ComponentKind::Cluster;
    if (isBranched(piece, scale.width))
        return ComponentKind::Cluster;
    return ComponentKind::Chromosome;
}

} // namespace chromosome_analyze
