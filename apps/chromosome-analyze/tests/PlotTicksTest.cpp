/*
 * Calls niceTicks over a table of ranges and compares the ticks it returns with round values that
 * lie within each range.
 */
#include <gtest/gtest.h>

#include "report/PlotTicks.hpp"

using namespace chromosome_analyze;

TEST(PlotTicks, RoundValuesInsideTheRange)
{
    // The count is a wish and not a promise: 9 to 17.3 with 3 wanted gives only 10 and 15.
    const struct {
        double low;
        double high;
        int count;
        std::vector<double> ticks;
    } cases[] = {
        {9.0, 17.3, 3, {10.0, 15.0}},
        {2.27, 3.31, 3, {2.5, 3.0}},
        {1.0, 72.0, 8, {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0}},
        {-0.3, 0.3, 3, {-0.2, 0.0, 0.2}},
        {0.0, 100.0, 4, {0.0, 50.0, 100.0}}, // the ends themselves when they are round
        {4.0, 4.0, 3, {4.0}},                // a flat series: one tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        const std::vector<double> ticks = niceTicks(c.low, c.high, c.count);
        // A wrong length has to end the test here, since the loop below indexes the expected ticks
        // by the returned size.
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
    }
}
