/*
 * Decides from the whole spread whether a chromosome with two arms has its centromere at a tip.
 * Each located chromosome is cut down to its core of strong ink, the core is thinned, and the
 * skeleton's ends are counted as arms. Only when enough chromosomes were read and enough of them
 * show their sisters apart does a second pass rewrite results, so the counting must be complete
 * first.
 */
#include "measurement/SpreadSisters.hpp"

#include <opencv2/imgproc.hpp>

#include "AnalysisStop.hpp"
#include "components/Components.hpp"
#include "measurement/WidthMask.hpp"
#include "skeleton/Thinning.hpp"

namespace chromosome_analyze {

namespace {

// The core: the ink at most of the chromosome's contrast, where the blur no longer joins the
// sisters, smoothed so that the grain of the stain adds no spurs.
constexpr double kCoreContrastShare = 0.65;
constexpr double kGrainSigma = 2.0;
// A core broken into pieces (a banded chromosome's dark bands) shows no arms.
constexpr double kOnePieceShare = 0.9;
// Sisters apart: the share of a spread's chromosomes whose core shows three arms or more.
constexpr double kSpreadApartShare = 0.3;
// With fewer read, a single chromosome could carry the share: one X among three is already 0.33.
constexpr int kFewestInSpread = 5;
constexpr int kArmsApart = 3;

cv::Mat largestPiece(const cv::Mat& core, double& share)
{
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(core, labels, stats, centroids, 8);
    int largest = 0;
    int total = 0;
    for (int label = 1; label < count; ++label) {
        const int area = stats.at<int>(label, cv::CC_STAT_AREA);
        total += area;
        if (largest == 0 || area > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = label;
    }
    // Pieces of 95 and 5 pixels give 0.95 and count as one; 60 and 40 give 0.6 and the caller
    // reads no arms.
    share = total > 0 ? static_cast<double>(stats.at<int>(largest, cv::CC_STAT_AREA)) / total : 0.0;
    return largest > 0 ? cv::Mat(labels == largest) : cv::Mat();
}

int skeletonEnds(const cv::Mat& piece)
{
    cv::Mat padded;
    cv::copyMakeBorder(piece, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    const cv::Mat skeleton = thinZhangSuen(padded);
    int ends = 0;
    for (int y = 1; y + 1 < skeleton.rows; ++y)
        for (int x = 1; x + 1 < skeleton.cols; ++x) {
            if (skeleton.at<uchar>(y, x) == 0)
                continue;
            // The window includes the pixel itself, hence the less 1. The padding lets it fit
            // around pixels at the piece's edge; a lone pixel has no neighbour and counts as no
            // end.
            const int neighbours = cv::countNonZero(skeleton(cv::Rect(x - 1, y - 1, 3, 3))) - 1;
            ends += neighbours == 1 ? 1 : 0;
        }
    return ends;
}

// All fields that depend on the centromere's place change together, so that the arms still add up
// to the axis length. Entry -1 lies one before the profile's first, as in openDipPosition.
void takeToShortArmTip(ChromosomeResult& result)
{
    result.terminal = TerminalCentromere{true, 0.0, kTwoArmsEvidence};
    result.shortArm = 0.0;
    result.longArm = result.axisLength;
    result.centromericIndex = 0.0;
    result.centromere = result.shortArmEnd;
    result.centromereCue = kTwoArmsEvidence;
    result.sections.centromereEntry = -1;
}

} // namespace

int coreArmEnds(const cv::Mat& grey, const cv::Mat& mask, bool brightOnDark)
{
    // Cloned because the blur works in place and must not change the caller's picture.
    cv::Mat ink = brightOnDark ? grey.clone() : cv::Mat(255 - grey);
    cv::GaussianBlur(ink, ink, cv::Size(), kGrainSigma);
    const std::optional<double> level = contrastLevel(ink, mask, kCoreContrastShare);
    if (!level)
        return -1;
    double share = 0.0;
    const cv::Mat piece = largestPiece(narrowedToLevel(mask, ink, *level), share);
    if (piece.empty() || share < kOnePieceShare)
        return -1;
    return skeletonEnds(piece);
}

void takeTwoArmedToTips(const cv::Mat& grey, bool brightOnDark, const std::vector<ComponentFrame>& frames,
                        std::vector<ChromosomeResult>& chromosomes)
{
    std::vector<int> ends(chromosomes.size(), -1);
    int read = 0;
    int apart = 0;
    for (std::size_t i = 0; i < chromosomes.size() && i < frames.size(); ++i) {
        stopPoint();
        if (!chromosomes[i].located())
            continue;
        const cv::Rect region(frames[i].origin(), frames[i].mask().size());
        ends[i] = coreArmEnds(cropWithBorder(grey, region, cv::BORDER_REPLICATE), frames[i].mask(), brightOnDark);
        // Cores that gave -1 count as read too and so lower the share: of 10 read, 3 must show
        // their sisters apart.
        ++read;
        apart += ends[i] >= kArmsApart ? 1 : 0;
    }
    if (read < kFewestInSpread || apart < kSpreadApartShare * read)
        return;
    // Chromosomes not read or without a usable core hold -1 and stay as they are, as do those
    // already given a terminal centromere.
    for (std::size_t i = 0; i < chromosomes.size(); ++i)
        if (ends[i] >= 0 && ends[i] < kArmsApart && !chromosomes[i].terminal)
            takeToShortArmTip(chromosomes[i]);
}

} // namespace chromosome_analyze
