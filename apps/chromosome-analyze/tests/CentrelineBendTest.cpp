/*
 * Checks centrelineBends on an L-shaped line whose angles are known. The bend at a row is the
 * angle in radians between the chords before and after it, less 0.3 and never below zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "measurement/CentrelineBend.hpp"

using namespace chromosome_analyze;

namespace {

// A centreline of 21 points 1 px apart: along x to (10, 0), then a right angle along y.
ResampledChromosome rightAngle()
{
    ResampledChromosome straight;
    for (int i = 0; i <= 10; ++i)
        straight.centreline.emplace_back(i, 0.0);
    // Starting at 1 keeps the corner single, so a point's index is its distance along the line.
    for (int i = 1; i <= 10; ++i)
        straight.centreline.emplace_back(10.0, i);
    straight.length = 20.0;
    return straight;
}

} // namespace

TEST(CentrelineBend, AngleOfTheChordsBeyondAGentleCurve)
{
    const double pi = std::acos(-1.0);
    struct Case {
        const char* name;
        int row;
        double expected;
    };
    // Half-width 2 px: chords of 4 rows either way.
    const Case cases[] = {
        {"straight, the chord back cut short at the tip", 2, 0.0},
        {"straight up to the corner", 6, 0.0},
        {"half a corner within the chords", 8, pi / 4 - 0.3},
        {"at the corner", 10, pi / 2 - 0.3},
        {"at the last tip, no chord on", 20, 0.0},
    };
    const ResampledChromosome straight = rightAngle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> bends = centrelineBends(straight, {c.row}, 2.0);
        ASSERT_EQ(bends.size(), 1U);
        EXPECT_NEAR(bends[0], c.expected, 1e-9);
    }
}

TEST(CentrelineBend, NoCentrelineOrHalfWidthReadsNoBend)
{
    EXPECT_EQ(centrelineBends(ResampledChromosome{}, {0, 1}, 2.0), (std::vector<double>{0.0, 0.0}));
    // Row 10 is the corner, so only the zero half-width can make this 0.
    EXPECT_EQ(centrelineBends(rightAngle(), {10}, 0.0), (std::vector<double>{0.0}));
}
