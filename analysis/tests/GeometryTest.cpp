/*
 * Holds polylineLength and lengthAlong to sums worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "measurement/Geometry.hpp"

using namespace chromosome_analyze;

TEST(Geometry, PolylineLengthAddsTheSegments)
{
    struct Case {
        const char* name;
        std::vector<cv::Point> points;
        double length;
    };
    const Case cases[] = {
        {"no point", {}, 0.0},
        {"one point", {{4, 7}}, 0.0},
        {"a 3-4-5 step, then straight down", {{0, 0}, {3, 4}, {3, 10}}, 11.0},
        {"there and back", {{0, 0}, {0, 2}, {0, 0}}, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(polylineLength(c.points), c.length);
    }
}

TEST(Geometry, LengthAlongStopsAtTheGivenPointAndStartsFromTheOffset)
{
    const std::vector<cv::Point> points{{0, 0}, {3, 4}, {3, 10}, {6, 14}};
    EXPECT_DOUBLE_EQ(lengthAlong(points, 0, 2.5), 2.5);
    // Index 2 is the point (3, 10): the offset, the 3-4-5 step and the 6 down count, the last
    // segment does not.
    EXPECT_DOUBLE_EQ(lengthAlong(points, 2, 2.5), 2.5 + 5.0 + 6.0);
    // Up to the last index without an offset, both give 5 + 6 + 5 = 16.
    EXPECT_DOUBLE_EQ(lengthAlong(points, 3, 0.0), polylineLength(points));
}
