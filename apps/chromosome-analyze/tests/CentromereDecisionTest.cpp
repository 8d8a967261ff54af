/*
 * Checks how the centromere's row is chosen from the cues measured along a chromosome. dipsOf
 * finds the narrow places in a width profile. decideCentromere weighs the evidence at the
 * candidates it is handed and at other rows that stand out, and returns the chosen entry, the name
 * of the cue that settled it and a confidence. Cue lists without one value per entry are ignored,
 * and without a profile or a half-width the first candidate stands.
 */
#include <gtest/gtest.h>

#include <vector>

#include "measurement/CentromereDecision.hpp"

using namespace chromosome_analyze;

TEST(CentromereDecision, DipsAreLocalMinimaWithTheirDepth)
{
    // A dip of 3 at entry 2, a plateau dip of 1 at entries 5-7 (middle 6), the falling end at 9.
    const std::vector<double> widths{8, 7, 5, 8, 7, 6, 6, 6, 7, 4};
    const std::vector<Dip> dips = dipsOf(widths);
    ASSERT_EQ(dips.size(), 3U);
    EXPECT_EQ(dips[0].entry, 2);
    EXPECT_DOUBLE_EQ(dips[0].depth, 3.0);
    EXPECT_EQ(dips[1].entry, 6);
    // The shoulders are 8 on the left and 7 on the right, and the lower one sets the depth: 7 - 6
    // = 1.
    EXPECT_DOUBLE_EQ(dips[1].depth, 1.0);
    EXPECT_EQ(dips[2].entry, 9);
    EXPECT_DOUBLE_EQ(dips[2].depth, 0.0); // nothing wider after it
    EXPECT_TRUE(dipsOf({}).empty());
}

TEST(CentromereDecision, TheCandidateWithTheStrongestEvidenceIsTaken)
{
    struct Case {
        const char* name;
        // Filled in this order: widths, combined profile, grooves, first and second candidate (-1
        // for none), the widths read as evidence, midline ink and bends.
        CentromereCues cues;
        int expected;
        const char* cue;
    };
    // The library's first candidate at entry 1, its second at 4; a dip of one pixel is a quarter
    // of the half-width.
    constexpr double kHalfWidth = 4.0;
    constexpr double kLength = 24.0;
    // Depths count as shares of the half-width. In the first case the dips of 1 and 2 px weigh
    // 0.25 and 0.5, so the second wins. A groove can overturn that: 1.5 px against 1 px loses once
    // the sisters lie apart there. The row of most ink joins in only while no dip reaches a tenth
    // of the half-width, here 0.4 px: a dip of 0.2 px lets it in, one of 0.8 px keeps it out.
    const Case cases[] = {
        {"second a pixel deeper", {{8, 7, 8, 8, 6, 8}, {}, {}, 1, 4, {}, {}, {}}, 4, "deeper dip"},
        {"second shallower", {{8, 5, 8, 8, 6, 8}, {}, {}, 1, 4, {}, {}, {}}, 1, "combined profile"},
        {"equal dips: the combined profile's lowest",
         {{8, 6, 8, 8, 6, 8}, {1, 0, 1, 1, 0.5, 1}, {}, 1, 4, {}, {}, {}}, 1, "combined profile"},
        {"sister chromatids apart at the deeper second",
         {{8, 7, 8, 8, 6.5, 8}, {}, {0, 0, 0, 0, 1, 0}, 1, 4, {}, {}, {}}, 1, "combined profile"},
        {"the same dips, no groove", {{8, 7, 8, 8, 6.5, 8}, {}, {}, 1, 4, {}, {}, {}}, 4, "deeper dip"},
        {"a band dim all across narrows the mask, not the ink",
         {{8, 6, 8, 8, 6.5, 8}, {}, {}, 1, 4, {8, 8, 8, 8, 6.5, 8}, {}, {}}, 4, "deeper dip"},
        {"evidence widths not one per entry are not read",
         {{8, 6, 8, 8, 6.5, 8}, {}, {}, 1, 4, {8, 8}, {}, {}}, 1, "combined profile"},
        {"another dip far deeper", {{8, 7, 8, 8, 7.5, 8, 4, 8}, {}, {}, 1, 4, {}, {}, {}}, 6, "deepest dip"},
        {"no width to read", {{8, 8, 8, 8, 8}, {}, {}, 1, 4, {}, {}, {}}, 1, "combined profile"},
        {"the joined chromatids' stain on the midline breaks a tie",
         {{8, 7, 8, 8, 7, 8}, {}, {}, 1, 4, {}, {0, 0, 0, 0, 1, 0}, {}}, 4, "deeper dip"},
        {"the centreline bends at the shallower second",
         {{8, 6.5, 8, 8, 7, 8}, {}, {}, 1, 4, {}, {}, {0, 0, 0, 0, 1, 0}}, 4, "deeper dip"},
        {"ink and bends not one per entry are not read",
         {{8, 7, 8, 8, 7, 8}, {}, {}, 1, 4, {}, {0, 5}, {0, 5}}, 1, "combined profile"},
        {"no constriction shows: the row of the midline's most ink",
         {{8, 8, 7.8, 8, 8, 8}, {}, {}, 2, -1, {}, {0, 0, 0, 0, 1, 0}, {}}, 4, "midline ink"},
        {"a constriction shows: the most ink is no candidate",
         {{8, 8, 7.2, 8, 8, 8}, {}, {}, 2, -1, {}, {0, 0, 0, 0, 3, 0}, {}}, 2, "combined profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CentromereDecision decision = decideCentromere(c.cues, kHalfWidth, kLength);
        EXPECT_EQ(decision.entry, c.expected);
        EXPECT_EQ(decision.cue, c.cue);
        EXPECT_GE(decision.confidence, 0.0);
        EXPECT_LT(decision.confidence, 1.0);
    }
}

TEST(CentromereDecision, ConfidenceRisesWithTheConstrictionAndFallsWithARival)
{
    const auto confidence = [](std::vector<double> widths, int first, int second) {
        return decideCentromere({std::move(widths), {}, {}, first, second, {}, {}, {}}, 4.0, 24.0).confidence;
    };
    const double none = confidence({8, 8, 8, 8, 8}, 2, 0);
    const double shallow = confidence({8, 8, 7, 8, 8}, 2, 0);
    const double deep = confidence({8, 8, 4, 8, 8}, 2, 0);
    // The chosen dip at entry 3 is 4 px deep, as in the profile before, but entry 1 now offers one
    // of 3.5 px.
    const double rivalled = confidence({8, 4.5, 8, 4, 8}, 3, 1);
    EXPECT_DOUBLE_EQ(none, 0.0);
    EXPECT_LT(none, shallow);
    EXPECT_LT(shallow, deep);
    EXPECT_LT(rivalled, deep);
}

TEST(CentromereDecision, ARowTakenForItsInkIsNoRivalToTheConfidence)
{
    // No dip by a tenth of the half-width: the most ink at entry 4 is a candidate, too faint to win.
    const std::vector<double> widths{8, 8, 7.8, 8, 8, 8};
    // The dip at entry 2 is 0.2 px, under the 0.4 px that would keep the ink row out.
    const CentromereDecision withInk = decideCentromere({widths, {}, {}, 2, -1, {}, {0, 0, 0, 0, 0.1, 0}, {}}, 4.0, 24.0);
    const CentromereDecision without = decideCentromere({widths, {}, {}, 2, -1, {}, {}, {}}, 4.0, 24.0);
    EXPECT_EQ(withInk.entry, 2);
    EXPECT_GT(withInk.confidence, 0.0);
    // The scores must match exactly: an ink row that loses may leave no trace in the confidence of
    // the winner.
    EXPECT_DOUBLE_EQ(withInk.confidence, without.confidence);
}

TEST(CentromereDecision, WithoutAProfileTheLibrarysFirstStands)
{
    // The first candidate comes back even though the profile has no entry 0, so the result is not
    // proof of an index that can be read.
    EXPECT_EQ(decideCentromere({{}, {}, {}, 0, 1, {}, {}, {}}, 4.0, 24.0).entry, 0);
    EXPECT_EQ(decideCentromere({{8, 6, 8}, {}, {}, 1, -1, {}, {}, {}}, 0.0, 24.0).entry, 1); // no half-width to scale by
}
