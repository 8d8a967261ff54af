#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "StraightFromInk.hpp"
#include "measurement/MidlineGroove.hpp"

using namespace chromosome_analyze;

namespace {

constexpr int kCentre = 20;
constexpr int kChromatidInk = 200;
constexpr int kGapInk = 100;

// A straightened chromosome of half-width 4 px (16 columns): two sister chromatids 1-3 px off
// the midline with fainter ink between them, joined across the midline on rows 10-12.
ResampledChromosome sisterChromatids(bool brightOnDark)
{
    return straightFromInk(23, kCentre, brightOnDark, [](int row, int column) {
        const int off = std::abs(column - kCentre);
        const bool joined = row >= 10 && row <= 12;
        if (!joined && off < 4)
            return kGapInk;
        return off <= 12 ? kChromatidInk : 0;
    });
}

} // namespace

TEST(MidlineGroove, ApartOnTheArmsJoinedAtTheCentromere)
{
    for (const bool brightOnDark : {true, false}) {
        SCOPED_TRACE(brightOnDark ? "bright on dark" : "dark on light");
        const std::vector<double> grooves = midlineGrooves(sisterChromatids(brightOnDark), {5, 11, 17}, 4.0, brightOnDark);
        ASSERT_EQ(grooves.size(), 3U);
        // (200 - 100) over the median midline ink, 100.
        EXPECT_DOUBLE_EQ(grooves[0], 1.0);
        EXPECT_DOUBLE_EQ(grooves[1], 0.0);
        EXPECT_DOUBLE_EQ(grooves[2], 1.0);
    }
}

TEST(MidlineGroove, MidlineInkAgainstItsMedian)
{
    for (const bool brightOnDark : {true, false}) {
        SCOPED_TRACE(brightOnDark ? "bright on dark" : "dark on light");
        // 100 on the arms' midline, 200 where the chromatids are joined; the median is 100.
        EXPECT_EQ(midlineInks(sisterChromatids(brightOnDark), {5, 11, 17}, brightOnDark),
                  (std::vector<double>{0.0, 1.0, 0.0}));
    }
}

TEST(MidlineGroove, NoRoomBesideTheMidlineReadsNoGroove)
{
    ResampledChromosome straight = sisterChromatids(true);
    straight.centreColumn = 1;
    EXPECT_EQ(midlineGrooves(straight, {5, 11}, 4.0, true), (std::vector<double>{0.0, 0.0}));
    EXPECT_TRUE(midlineGrooves(straight, {}, 4.0, true).empty());
    EXPECT_EQ(midlineInks(straight, {5, 11}, true), (std::vector<double>{0.0, 0.0}));
}
