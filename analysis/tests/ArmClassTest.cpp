/*
 * Checks how arm lengths become a ratio, a class name, relative lengths and the karyotype formula.
 * The class test pins the limits between the classes, while the second test feeds one mixed list
 * to relativeLengths and karyotypeFormula, which have to leave out the same entries.
 */
#include <gtest/gtest.h>

#include <numeric>

#include <analysis/ArmClass.hpp>

using namespace chromosome_analyze;

namespace {

// Status and kind keep their defaults, which count as located; a test that needs an entry left out
// changes one of them.
ChromosomeResult located(double shortArm, double longArm)
{
    ChromosomeResult chromosome;
    chromosome.shortArm = shortArm;
    chromosome.longArm = longArm;
    chromosome.axisLength = shortArm + longArm;
    return chromosome;
}

} // namespace

TEST(ArmClass, RatioBoundariesBelongToTheClassAbove)
{
    // The ratio is long over short: 17 / 10 = 1.7 is already sm, 3.0 already st and 7.0 already t.
    // A short arm of 0 has no ratio, yet its class is t.
    const struct {
        double shortArm;
        double longArm;
        const char* name;
    } cases[] = {
        {10, 10, "m"},     {10, 16.99, "m"}, {10, 17, "sm"}, {10, 29.99, "sm"}, {10, 30, "st"},
        {10, 69.99, "st"}, {10, 70, "t"},    {1, 200, "t"},  {0, 50, "t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shortArm) + " / " + std::to_string(c.longArm));
        EXPECT_STREQ(armClassName(armClassOf(armRatio(c.shortArm, c.longArm))), c.name);
    }
    EXPECT_FALSE(armRatio(0.0, 50.0).has_value());
    EXPECT_DOUBLE_EQ(*armRatio(10.0, 25.0), 2.5);
}

TEST(ArmClass, RelativeLengthsAndFormulaCountOnlyLocatedChromosomes)
{
    std::vector<ChromosomeResult> chromosomes{located(30, 30), located(10, 20), located(10, 20), located(5, 25)};
    // Each of the two is left out for a different reason, a negative status or a kind other than
    // one chromosome. Counting both would raise the total length from 150 to 310.
    ChromosomeResult failed = located(40, 40);
    failed.status = -2;
    ChromosomeResult cluster = located(40, 40);
    cluster.kind = ComponentKind::Cluster;
    chromosomes.push_back(failed);
    chromosomes.push_back(cluster);

    const std::vector<std::optional<double>> relative = relativeLengths(chromosomes);
    // Entries left out keep their place as empty optionals, so indices still match the input.
    ASSERT_EQ(relative.size(), chromosomes.size());
    EXPECT_DOUBLE_EQ(*relative[0], 40.0); // 60 of 150
    EXPECT_DOUBLE_EQ(*relative[3], 20.0);
    EXPECT_FALSE(relative[4].has_value());
    EXPECT_FALSE(relative[5].has_value());
    // The ratios are 1, 2, 2 and 25 / 5 = 5.
    EXPECT_EQ(karyotypeFormula(chromosomes), "2n = 4: 1m + 2sm + 1st");
    EXPECT_EQ(karyotypeFormula({failed, cluster}), "");
}
