#include <gtest/gtest.h>

#include "components/ReadingOrder.hpp"

using namespace chromosome_analyze;

TEST(ReadingOrder, RowsTopToBottomEachLeftToRight)
{
    const struct {
        const char* name;
        std::vector<cv::Rect> boxes;
        std::vector<std::size_t> order;
    } cases[] = {
        // Two rows of 20 px tall boxes; within a row the tops differ by up to 8 px.
        {"two ragged rows",
         {{50, 8, 5, 20}, {10, 0, 5, 20}, {30, 4, 5, 20}, {40, 60, 5, 20}, {0, 66, 5, 20}},
         {1, 2, 0, 4, 3}},
        // A tall chromosome beside short ones belongs to their row by its centre.
        {"a tall one among short ones", {{20, 10, 5, 20}, {0, 0, 5, 44}, {40, 12, 5, 20}}, {1, 0, 2}},
        // Centres a typical height apart are rows of their own, even with no gap between boxes.
        {"a column", {{0, 40, 5, 20}, {0, 0, 5, 20}, {0, 20, 5, 20}}, {1, 2, 0}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readingOrder(c.boxes), c.order);
    }
}

TEST(ReadingOrder, ComponentsAreNumberedInThatOrder)
{
    std::vector<Component> components(3);
    components[0].bbox = {40, 0, 5, 20};
    components[1].bbox = {0, 50, 5, 20};
    components[2].bbox = {0, 2, 5, 20};
    const std::vector<Component> ordered = inReadingOrder(components);
    ASSERT_EQ(ordered.size(), 3U);
    EXPECT_EQ(ordered[0].bbox, components[2].bbox);
    EXPECT_EQ(ordered[1].bbox, components[0].bbox);
    EXPECT_EQ(ordered[2].bbox, components[1].bbox);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ordered[static_cast<std::size_t>(i)].id, i + 1);
}
