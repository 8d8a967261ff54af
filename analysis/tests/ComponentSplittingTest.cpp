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
    EXPECT_EQ(joinCutsAcross(across, [](const cv::Mat&) { return true; }).size(), 1U);
    EXPECT_EQ(joinCutsAcross(across, [](const cv::Mat&) { return false; }).size(), 2U);
    // Side by side the pieces touch along far more than a width: never a cut across.
    cv::Mat_<int> sideBySide(2 * kWidth, 40, 1);
    sideBySide(cv::Rect(0, kWidth, 40, kWidth)).setTo(2);
    EXPECT_EQ(joinCutsAcross({sideBySide, 2}, [](const cv::Mat&) { return true; }).size(), 2U);
}
