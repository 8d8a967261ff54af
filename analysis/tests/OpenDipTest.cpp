#include <gtest/gtest.h>

#include <vector>

#include "measurement/OpenDip.hpp"

using namespace chromosome_analyze;

TEST(OpenDip, AnEndEntryWhoseWidthStillFallsMovesToTheSearchsEndRow)
{
    const std::vector<double> falling{6, 7, 9, 8, 7.5};
    const std::vector<double> rising{8, 7, 9, 7, 7.5};
    struct Case {
        const std::vector<double>* widths;
        int entry;
        int position;
    };
    const Case cases[] = {
        {&falling, 0, -1}, // 6 below 7: the dip opens towards the first tip
        {&falling, 4, 5},  // 7.5 below 8: towards the last
        {&falling, 2, 2},  // inside the profile: the entry itself
        {&rising, 0, 0},   // the width widens again towards the tip: the dip is closed there
        {&rising, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openDipPosition(*c.widths, c.entry), c.position) << "entry " << c.entry;
}

TEST(OpenDip, AFallOfOneColumnOrATooShortProfileStays)
{
    // Widths are read in quarter-pixel columns: 6.75 against 7 is one column's step.
    EXPECT_EQ(openDipPosition({6.75, 7, 9}, 0), 0);
    EXPECT_EQ(openDipPosition({6.5, 7, 9}, 0), -1);
    EXPECT_EQ(openDipPosition({7}, 0), 0);
    EXPECT_EQ(openDipPosition({}, -1), -1);
}
