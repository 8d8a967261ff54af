#include <gtest/gtest.h>

#include <vector>

#include "measurement/CentromereConfidence.hpp"

using namespace chromosome_analyze;

namespace {

constexpr double kHalfWidth = 2.0;
// Nine profile entries of width 10: the middle one is four entries, two half-widths, from
// either end of the search.
constexpr int kMiddle = 4;

CentromereCues flatProfile(std::vector<double> grooves = {})
{
    return {std::vector<double>(9, 10.0), {}, std::move(grooves), kMiddle, -1, {}, {}, {}};
}

double confidenceOf(const CentromereCues& cues, ChosenCandidate chosen)
{
    return centromereConfidence(cues, chosen, kHalfWidth);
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
    const Case cases[] = {
        {"a deeper constriction", confidenceOf(plain, constriction), confidenceOf(plain, {kMiddle, 1.0, 0.5, {}})},
        {"a waist narrower than half the width",
         confidenceOf(plain, {kMiddle, 1.0, 0.8, {}}), confidenceOf(plain, {kMiddle, 1.0, 0.5, {}})},
        {"at the search's end", confidenceOf(plain, {0, 1.0, 0.3, {}}), confidenceOf(plain, constriction)},
        {"a half-width from the end", confidenceOf(plain, {1, 1.0, 0.3, {}}), confidenceOf(plain, constriction)},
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
        EXPECT_GT(c.lessSure, 0.0);
        EXPECT_LT(c.moreSure, 1.0);
    }
}

TEST(CentromereConfidence, NothingToReadGivesZero)
{
    const CentromereCues plain = flatProfile();
    EXPECT_DOUBLE_EQ(confidenceOf(plain, {kMiddle, 0.0, 0.0, {}}), 0.0); // no narrowing, no rival
    EXPECT_DOUBLE_EQ(confidenceOf(plain, {9, 1.0, 0.3, {}}), 0.0);       // past the profile
    EXPECT_DOUBLE_EQ(confidenceOf(plain, {-1, 1.0, 0.3, {}}), 0.0);
    EXPECT_DOUBLE_EQ(centromereConfidence(plain, {kMiddle, 1.0, 0.3, {}}, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(confidenceOf({{}, {}, {}, 0, -1, {}, {}, {}}, {0, 1.0, 0.3, {}}), 0.0);
}
