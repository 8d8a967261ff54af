#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "SyntheticSpread.hpp"
#include "components/ComponentSplitting.hpp"
#include "components/PieceJoining.hpp"

using namespace chromosome_analyze;
using namespace synthetic_spread;

namespace {

constexpr double kMinPieceArea = 30.0;

Component wholeMask(const cv::Mat& mask) { return componentFromMask(mask, {0, 0}, 1); }

// Labels 1 and 2 on the two halves of a bar `length` long and kWidth wide, cut across.
PieceLabels barCutAcross(int length)
{
    cv::Mat_<int> labels(kWidth, length, 1);
    labels(cv::Rect(length / 2, 0, length - length / 2, kWidth)).setTo(2);
    return {labels, 2};
}

} // namespace

TEST(ComponentSplitting, TouchingBarsFallApartAndOneBarDoesNot)
{
    Spread two({120, 120});
    two.add({{20, 20}, {20, 60}});
    two.add({{21, 71}, {26, 105}});
    Spread one({120, 120});
    one.add({{60, 20}, {60, 100}});
    const struct {
        const char* name;
        const Spread& spread;
        int pieces;
    } cases[] = {{"end to end", two, 2}, {"one bar", one, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Component component = wholeMask(c.spread.mask());
        const PieceLabels pieces =
            splitComponent(c.spread.ink()(component.bbox), component, kMinPieceArea, [](const cv::Mat&) { return false; });
        EXPECT_EQ(pieces.count, c.pieces);
        EXPECT_EQ(pieceMasks(pieces).size(), static_cast<std::size_t>(c.pieces));
        // Every pixel of the component goes to a piece.
        EXPECT_EQ(cv::countNonZero(pieces.labels > 0), cv::countNonZero(component.mask));
    }
}

TEST(ComponentSplitting, ACutStraightAcrossIsJoinedWhenTheTwoAreOne)
{
    const PieceLabels across = barCutAcross(40);
    const cv::Mat evenStain(across.labels.size(), CV_8UC1, cv::Scalar(200));
    EXPECT_EQ(joinCutsAcross(across, evenStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 1U);
    EXPECT_EQ(joinCutsAcross(across, evenStain, kWidth, [](const cv::Mat&, bool) { return false; }).size(), 2U);
    // Side by side the pieces touch along far more than a width: never a cut across.
    cv::Mat_<int> sideBySide(2 * kWidth, 40, 1);
    sideBySide(cv::Rect(0, kWidth, 40, kWidth)).setTo(2);
    const cv::Mat stainSideBySide(sideBySide.size(), CV_8UC1, cv::Scalar(200));
    EXPECT_EQ(joinCutsAcross({sideBySide, 2}, stainSideBySide, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 2U);
}

TEST(ComponentSplitting, ACutWhereTheStainDipsStaysCutUnlessThePiecesRunOn)
{
    // Two chromosomes meeting at a right angle, the stain falling where they meet below anything
    // inside either: two, however one they look together.
    cv::Mat_<int> corner(40, 40, 0);
    corner(cv::Rect(0, 0, kWidth, 30)).setTo(1);
    corner(cv::Rect(0, 30, 40, kWidth)).setTo(2);
    const PieceLabels meeting{corner, 2};
    cv::Mat dipAtCorner(corner.size(), CV_8UC1, cv::Scalar(200));
    dipAtCorner(cv::Rect(0, 29, kWidth, 2)).setTo(120);
    EXPECT_EQ(joinCutsAcross(meeting, dipAtCorner, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 2U);
    // The stain carried across the corner: the bend of one chromosome.
    const cv::Mat evenStain(corner.size(), CV_8UC1, cv::Scalar(200));
    EXPECT_EQ(joinCutsAcross(meeting, evenStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 1U);
    // The same dip where each piece has a pale band as pale: a band of one banded chromosome.
    cv::Mat banded = dipAtCorner.clone();
    banded(cv::Rect(0, 10, kWidth, 4)).setTo(120);
    banded(cv::Rect(20, 30, 4, kWidth)).setTo(120);
    EXPECT_EQ(joinCutsAcross(meeting, banded, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 1U);
    // In a straight bar the dip alone is a pale band too.
    const PieceLabels across = barCutAcross(40);
    cv::Mat barStain(across.labels.size(), CV_8UC1, cv::Scalar(200));
    barStain.colRange(18, 22).setTo(120);
    EXPECT_EQ(joinCutsAcross(across, barStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 1U);
    // Only a cut that the stain carries across between pieces in one line is sure to be within one.
    const auto onlyWhenSure = [](const cv::Mat&, bool sure) { return sure; };
    EXPECT_EQ(joinCutsAcross(across, barStain, kWidth, onlyWhenSure).size(), 2U);
    EXPECT_EQ(joinCutsAcross(across, cv::Mat(across.labels.size(), CV_8UC1, cv::Scalar(200)), kWidth, onlyWhenSure).size(), 1U);
    // So it is beside a short arm, a little wider than long, whose own axis says nothing.
    cv::Mat_<int> shortArm(kWidth + 2, 40, 0);
    shortArm(cv::Rect(0, 0, kWidth, kWidth + 2)).setTo(1);
    shortArm(cv::Rect(kWidth, 1, 40 - kWidth, kWidth)).setTo(2);
    cv::Mat shortArmStain(shortArm.size(), CV_8UC1, cv::Scalar(200));
    shortArmStain.colRange(kWidth - 1, kWidth + 1).setTo(120);
    EXPECT_EQ(joinCutsAcross({shortArm, 2}, shortArmStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 1U);
    // Two short pieces, neither with an axis, say nothing of a line: two small chromosomes.
    const PieceLabels shortPair = barCutAcross(2 * kWidth);
    cv::Mat shortPairStain(shortPair.labels.size(), CV_8UC1, cv::Scalar(200));
    shortPairStain.colRange(kWidth - 1, kWidth + 1).setTo(120);
    EXPECT_EQ(joinCutsAcross(shortPair, shortPairStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 2U);
}

TEST(ComponentSplitting, ACutAcrossJoinsOnlyWhereItEndsBothPieces)
{
    // A bar whose tip meets another bar: at the other's end, an L that one bent chromosome makes;
    // in the middle of its side, a T that only two chromosomes make, however even the stain.
    const struct {
        const char* name;
        int stemX;
        std::size_t left;
    } cases[] = {{"at the end: an L", 0, 1}, {"a little short of the end", 3, 1}, {"in the middle of the side: a T", 15, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat_<int> labels(40, 40, 0);
        labels(cv::Rect(c.stemX, 0, kWidth, 30)).setTo(1);
        labels(cv::Rect(0, 30, 40, kWidth)).setTo(2);
        const cv::Mat evenStain(labels.size(), CV_8UC1, cv::Scalar(200));
        EXPECT_EQ(joinCutsAcross({labels, 2}, evenStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(),
                  c.left);
    }
}

TEST(ComponentSplitting, ACutBetweenTwoRoundedTipsStaysCut)
{
    // Two rods meeting tip to tip, staggered: the outline dips in at both ends of the contact.
    cv::Mat first = cv::Mat::zeros(50, 90, CV_8UC1);
    cv::Mat second = first.clone();
    cv::line(first, {8, 20}, {40, 20}, cv::Scalar(255), kWidth);
    cv::line(second, {30, 31}, {80, 31}, cv::Scalar(255), kWidth);
    cv::Mat_<int> labels(first.size(), 0);
    labels.setTo(1, first);
    labels.setTo(2, second & ~first);
    const cv::Mat evenStain(labels.size(), CV_8UC1, cv::Scalar(200));
    EXPECT_EQ(joinCutsAcross({labels, 2}, evenStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 2U);
    // One rod cut straight across: the outline runs on past the cut.
    const PieceLabels across = barCutAcross(40);
    EXPECT_EQ(joinCutsAcross(across, cv::Mat(across.labels.size(), CV_8UC1, cv::Scalar(200)), kWidth,
                             [](const cv::Mat&, bool) { return true; })
                  .size(),
              1U);
}

namespace {

// Two arms along one line, `armHeight` and kWidth high, 20 long, joined by a neck 4 long and
// `neckHeight` high: labels 1 and 2 meet in the middle of the neck. With `bent`, the second arm
// runs down from the neck instead.
PieceLabels armsAtANeck(int armHeight, int neckHeight, bool bent)
{
    constexpr int kArm = 20;
    constexpr int kNeck = 4;
    cv::Mat_<int> labels(3 * kArm, 2 * kArm + kNeck, 0);
    labels(cv::Rect(0, 0, kArm, kWidth)).setTo(1);
    const int neckTop = (kWidth - neckHeight) / 2;
    labels(cv::Rect(kArm, neckTop, kNeck / 2, neckHeight)).setTo(1);
    labels(cv::Rect(kArm + kNeck / 2, neckTop, kNeck / 2, neckHeight)).setTo(2);
    const cv::Rect second = bent ? cv::Rect(kArm + kNeck, 0, kWidth, 3 * kArm)
                                 : cv::Rect(kArm + kNeck, (kWidth - armHeight) / 2, kArm, armHeight);
    labels(second).setTo(2);
    return {labels, 2};
}

} // namespace

TEST(ComponentSplitting, ACutShorterOrLongerThanAcrossJoinsOnlyWithinOneRod)
{
    cv::Mat_<int> sideBySide(2 * kWidth, 40, 1);
    sideBySide(cv::Rect(0, kWidth, 40, kWidth)).setTo(2);
    cv::Mat dipBetween(sideBySide.size(), CV_8UC1, cv::Scalar(200));
    dipBetween.rowRange(kWidth - 1, kWidth + 1).setTo(120);
    const struct {
        const char* name;
        PieceLabels pieces;
        cv::Mat stain; // empty: even
        double typicalWidth;
        std::size_t left;
    } cases[] = {
        {"a narrow waist between arms in one line, as wide as each other", armsAtANeck(kWidth, 4, false), {}, kWidth, 1},
        {"a narrow waist before a thinner arm: two tips touching", armsAtANeck(5, 3, false), {}, kWidth, 2},
        {"a narrow waist where the arms turn: two tips touching", armsAtANeck(kWidth, 4, true), {}, kWidth, 2},
        {"side by side, each as wide as the typical chromosome", {sideBySide, 2}, {}, kWidth, 2},
        {"side by side, each narrower than the typical chromosome: chromatids", {sideBySide, 2}, {}, 2 * kWidth, 1},
        {"chromatids narrower than typical but the stain dips between", {sideBySide, 2}, dipBetween, 2 * kWidth, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat stain = c.stain.empty() ? cv::Mat(c.pieces.labels.size(), CV_8UC1, cv::Scalar(200)) : c.stain;
        EXPECT_EQ(joinCutsAcross(c.pieces, stain, c.typicalWidth, [](const cv::Mat&, bool) { return true; }).size(),
                  c.left);
    }
}

TEST(ComponentSplitting, JoiningWeighsTheGroupsTheCutWouldJoin)
{
    // A bar cut across twice, its labels out of their order along it: 3 | 1 | 2.
    constexpr int kPieceLength = 20;
    cv::Mat_<int> labels(kWidth, 3 * kPieceLength, 3);
    labels.colRange(kPieceLength, 2 * kPieceLength).setTo(1);
    labels.colRange(2 * kPieceLength, 3 * kPieceLength).setTo(2);
    const cv::Mat evenStain(labels.size(), CV_8UC1, cv::Scalar(200));
    // One chromosome is at most two pieces long: the second cut would join all three.
    const auto twoAtMost = [](const cv::Mat& joined, bool) {
        return cv::countNonZero(joined) <= 2 * kPieceLength * kWidth;
    };
    std::vector<int> areas;
    for (const cv::Mat& mask : joinCutsAcross({labels, 3}, evenStain, kWidth, twoAtMost))
        areas.push_back(cv::countNonZero(mask));
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, (std::vector<int>{kPieceLength * kWidth, 2 * kPieceLength * kWidth}));
    EXPECT_EQ(joinCutsAcross({labels, 3}, evenStain, kWidth, [](const cv::Mat&, bool) { return true; }).size(), 1U);
}

TEST(ComponentSplitting, MedianInkIsTheMiddleOfTheValuesWhereTheMaskIs)
{
    const cv::Mat ink = (cv::Mat_<uchar>(2, 4) << 0, 255, 7, 7, 9, 3, 200, 3);
    const struct {
        const char* name;
        cv::Mat where;
        double median;
    } cases[] = {
        {"odd count", (cv::Mat_<uchar>(2, 4) << 1, 1, 1, 0, 0, 0, 0, 0), 7.0},
        {"even count, the mean of the middle two", (cv::Mat_<uchar>(2, 4) << 1, 0, 1, 0, 1, 1, 0, 0), 5.0},
        {"repeated middle value", (cv::Mat_<uchar>(2, 4) << 0, 0, 1, 1, 0, 1, 1, 1), 7.0},
        {"the extremes", (cv::Mat_<uchar>(2, 4) << 1, 1, 0, 0, 0, 0, 0, 0), 127.5},
        {"nowhere", cv::Mat::zeros(2, 4, CV_8UC1), 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(medianInk(ink, c.where), c.median);
    }
}

TEST(ComponentSplitting, InAHeapAShallowerDipPartsCoresOfAChromosomesSize)
{
    // A bar 8 px wide, its outline at ink 50 and its inside at 200, but for two columns across
    // the middle at 150: a dip two thirds of the way down, too shallow for a gap between single
    // chromosomes. Each core left on either side is 6 x 29 = 174 px.
    constexpr int kLength = 60;
    constexpr int kBarWidth = 8;
    const cv::Mat mask(kBarWidth, kLength, CV_8UC1, cv::Scalar(255));
    cv::Mat ink(mask.size(), CV_8UC1, cv::Scalar(50));
    ink(cv::Rect(1, 1, kLength - 2, kBarWidth - 2)).setTo(200);
    ink(cv::Rect(kLength / 2 - 1, 1, 2, kBarWidth - 2)).setTo(150);
    const Component component = wholeMask(mask);
    const struct {
        const char* name;
        double heapCoreArea;
        int pieces;
    } cases[] = {{"no heap", 0.0, 1}, {"a heap, cores large enough", 100.0, 2}, {"a heap, cores too small", 400.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PieceLabels pieces =
            splitComponent(ink, component, kMinPieceArea, [](const cv::Mat&) { return false; }, c.heapCoreArea);
        EXPECT_EQ(pieces.count, c.pieces);
    }
}
