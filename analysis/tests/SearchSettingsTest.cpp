#include <gtest/gtest.h>

#include "measurement/SearchSettings.hpp"

using namespace chromosome_analyze;

TEST(Settings, UnsetSigmaAndReachGrowWithTheHalfWidth)
{
    const AnalysisSettings automatic;
    const SearchSettings thin = searchSettingsFor(automatic, 4.0);
    const SearchSettings thick = searchSettingsFor(automatic, 40.0);
    EXPECT_DOUBLE_EQ(thick.gaussSigma, 10.0 * thin.gaussSigma);
    EXPECT_EQ(thick.maxOffset, 10 * thin.maxOffset);
    // The reach passes the outline, or every width would be capped at twice the reach.
    EXPECT_GT(thin.maxOffset, 4);
    EXPECT_EQ(thin.windowPercent, automatic.windowPercent);
    EXPECT_EQ(thin.gaussMean, automatic.gaussMean);
}

TEST(Settings, WhatTheUserSetIsKept)
{
    AnalysisSettings given;
    given.gaussSigma = 2.5;
    given.maxOffset = 7;
    for (const double halfWidth : {0.0, 3.0, 80.0}) {
        SCOPED_TRACE(halfWidth);
        const SearchSettings search = searchSettingsFor(given, halfWidth);
        EXPECT_EQ(search.gaussSigma, 2.5);
        EXPECT_EQ(search.maxOffset, 7);
    }
}

TEST(Settings, NoHalfWidthStillGivesUsableSettings)
{
    const SearchSettings search = searchSettingsFor(AnalysisSettings{}, 0.0);
    EXPECT_GT(search.gaussSigma, 0.0);
    EXPECT_GT(search.maxOffset, 0);
}

TEST(Settings, ReachPassesTheWidestPointOnTheAxis)
{
    const AnalysisSettings automatic;
    // Arms bulging to twice the median half-width: a reach grown with the median alone would
    // cap their widths and hide the constriction between them.
    const SearchSettings bulging = searchSettingsFor(automatic, 10.0, 20.0);
    EXPECT_GT(bulging.maxOffset, 20);
    EXPECT_DOUBLE_EQ(bulging.gaussSigma, searchSettingsFor(automatic, 10.0).gaussSigma);
    // A widest point under the median (no distances measured) leaves the reach to the median.
    EXPECT_EQ(searchSettingsFor(automatic, 10.0, 0.0).maxOffset, searchSettingsFor(automatic, 10.0).maxOffset);
    AnalysisSettings given;
    given.maxOffset = 7;
    EXPECT_EQ(searchSettingsFor(given, 10.0, 20.0).maxOffset, 7);
}
