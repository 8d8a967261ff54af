/*
 * Checks centromereConfidence by order rather than by exact value. Each case scores two situations
 * that differ in one piece of evidence, and the less sure one must come out strictly lower, with
 * both strictly between 0 and 1. The cases start from a flat width profile, so that the score
 * moves only with the cue being tested. Input with nothing to read must score exactly 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "measurement/CentromereConfidence.hpp"

using namespace chromosome_analyze;

namespace {

// Nine profile entries of width 10 on a chromosome 24 px long: the middle one is four entries, a
// sixth of the length, from either end of the search.
constexpr double kLength = 24.0;
constexpr int kMiddle = 4;

// Only the grooves differ between callers. The lists left empty are cues that were not measured,
// and -1 means there is no second candidate.
CentromereCues flatProfile(std::vector<double> grooves = {})
{
    return {std::vector<double>(9, 10.0), {}, std::move(grooves), kMiddle, -1, {}, {}, {}};
}

double confidenceOf(const CentromereCues& cues, ChosenCandidate chosen, double length = kLength)
{
    return centromereConfidence(cues, chosen, length);
}

} // namespace

TEST(CentromereConfidence, FollowsTheEvidenceForTheChosenCandidate)
{
    const CentromereCues plain = flatProfile();
    const ChosenCandidate constriction{kMiddle, 1.0, 0.3, {}};
    struct Case {
        const char* name;
        double lessSure;
        double moreSure;
    };
    // Depth, the third value of a candidate, does not count for more without end: 0.5 is surer
    // than 0.3 but also surer than 0.8. Nearness to the end is judged against the length: entry 1
    // is 1/24 of the way along at the usual length but 1/48 at twice that, and so less sure.
    const Case cases[] = {
        {"a deeper constriction", confidenceOf(plain, constriction), confidenceOf(plain, {kMiddle, 1.0, 0.5, {}})},
        {"a waist narrower than half the width",
         confidenceOf(plain, {kMiddle, 1.0, 0.8, {}}), confidenceOf(plain, {kMiddle, 1.0, 0.5, {}})},
        {"at the search's end", confidenceOf(plain, {0, 1.0, 0.3, {}}), confidenceOf(plain, constriction)},
        {"a pixel from the end", confidenceOf(plain, {1, 1.0, 0.3, {}}), confidenceOf(plain, constriction)},
        {"as far from the end on a longer chromosome", confidenceOf(plain, {1, 1.0, 0.3, {}}, 2 * kLength),
         confidenceOf(plain, {1, 1.0, 0.3, {}})},
        {"a width that varies along the search", confidenceOf(plain, constriction),
         confidenceOf({{10, 12, 10, 8, 10, 12, 10, 8, 10}, {}, {}, kMiddle, -1, {}, {}, {}}, constriction)},
        {"a rival nearly as strong", confidenceOf(plain, {kMiddle, 1.0, 0.3, {0.9}}),
         confidenceOf(plain, {kMiddle, 1.0, 0.3, {0.5}})},
        {"two near rivals", confidenceOf(plain, {kMiddle, 1.0, 0.3, {0.9, 0.8}}),
         confidenceOf(plain, {kMiddle, 1.0, 0.3, {0.9}})},
        {"a wider lead", confidenceOf(plain, {kMiddle, 1.0, 0.3, {0.5}}),
         confidenceOf(plain, {kMiddle, 1.0, 0.3, {0.0}})},
        {"sisters apart on the arms, joined here",
         confidenceOf(plain, constriction), confidenceOf(flatProfile({1, 1, 1, 1, 0, 1, 1, 1, 1}), constriction)},
        {"sisters apart here too", confidenceOf(flatProfile({1, 1, 1, 1, 1, 1, 1, 1, 1}), constriction),
         confidenceOf(flatProfile({1, 1, 1, 1, 0, 1, 1, 1, 1}), constriction)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.lessSure, c.moreSure);
        // The bounds are strict because 0 is kept for candidates with nothing to read.
        EXPECT_GT(c.lessSure, 0.0);
        EXPECT_LT(c.moreSure, 1.0);
    }
}

TEST(CentromereConfidence, NothingToReadGivesZero)
{
    const CentromereCues plain = flatProfile();
    EXPECT_DOUBLE_EQ(confidenceOf(plain, {kMiddle, 0.0, 0.0, {}}), 0.0); // no narrowing, no rival
    // The nine entries run from 0 to 8, so 9 is the first index outside them.
    EXPECT_DOUBLE_EQ(confidenceOf(plain, {9, 1.0, 0.3, {}}), 0.0);       // past the profile
    EXPECT_DOUBLE_EQ(confidenceOf(plain, {-1, 1.0, 0.3, {}}), 0.0);
    EXPECT_DOUBLE_EQ(confidenceOf(plain, {kMiddle, 1.0, 0.3, {}}, 0.0), 0.0);         // no length
    EXPECT_DOUBLE_EQ(confidenceOf({{}, {}, {}, 0, -1, {}, {}, {}}, {0, 1.0, 0.3, {}}), 0.0);
}
