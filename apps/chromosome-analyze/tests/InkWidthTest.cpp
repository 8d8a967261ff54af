#include <gtest/gtest.h>

#include <vector>

#include "StraightFromInk.hpp"
#include "measurement/InkWidth.hpp"

using namespace chromosome_analyze;

namespace {

constexpr int kCentre = 40;
constexpr double kHalfWidth = 4.0;
constexpr int kFullInk = 200;
constexpr int kDimInk = 80;

// A straightened chromosome 8 px wide (columns 24-55) on an empty background: bright on rows
// 0-5, a band dim all across on rows 6-11, a constriction 5 px wide (columns 30-49) on rows
// 12-17, and no chromosome at all on rows 18-23.
ResampledChromosome dimBandAndConstriction(bool brightOnDark)
{
    return straightFromInk(24, kCentre, brightOnDark, [](int row, int column) {
        const bool constricted = row >= 12 && row < 18;
        const bool inside = constricted ? column >= 30 && column < 50 : column >= 24 && column < 56;
        if (!inside || row >= 18)
            return 0;
        return row >= 6 && row < 12 ? kDimInk : kFullInk;
    });
}

} // namespace

TEST(InkWidth, ADimBandKeepsItsWidthAConstrictionDoesNot)
{
    for (const bool brightOnDark : {true, false}) {
        SCOPED_TRACE(brightOnDark ? "bright on dark" : "dark on light");
        const std::vector<double> widths =
            inkWidths(dimBandAndConstriction(brightOnDark), {2, 8, 14, 20}, kHalfWidth, brightOnDark);
        EXPECT_EQ(widths, (std::vector<double>{8.0, 8.0, 5.0, 0.0}));
    }
}

TEST(InkWidth, NothingToReadGivesZeros)
{
    EXPECT_EQ(inkWidths(ResampledChromosome{}, {1, 2}, kHalfWidth, true), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(inkWidths(dimBandAndConstriction(true), {2}, 0.0, true), (std::vector<double>{0.0}));
    EXPECT_TRUE(inkWidths(dimBandAndConstriction(true), {}, kHalfWidth, true).empty());
}
