/*
 * Sorts chromosomes by the ratio of their arms and sums up a whole set of them. The ratio picks a
 * class, the class a short name, and the formula counts the located chromosomes per class.
 * Relative lengths are worked out apart from this, from the axis lengths.
 */
#include <analysis/ArmClass.hpp>

#include <array>

namespace chromosome_analyze {

namespace {

// Lower bounds of the sub-metacentric, sub-telocentric and telocentric ratios q/p.
constexpr double kSubmetacentricFrom = 1.7;
constexpr double kSubtelocentricFrom = 3.0;
constexpr double kTelocentricFrom = 7.0;
constexpr double kPercent = 100.0;

} // namespace

std::optional<double> armRatio(double shortArm, double longArm)
{
    // Negated so that a NaN short arm gives no ratio either; armClassOf takes a missing ratio as
    // telocentric.
    if (!(shortArm > 0.0))
        return std::nullopt;
    return longArm / shortArm;
}

ArmClass armClassOf(std::optional<double> ratio)
{
    // Tested from the highest bound down, and a bound belongs to the class above it: exactly 3.0
    // is subtelocentric, 2.9 submetacentric.
    if (!ratio || *ratio >= kTelocentricFrom)
        return ArmClass::Telocentric;
    if (*ratio >= kSubtelocentricFrom)
        return ArmClass::Subtelocentric;
    if (*ratio >= kSubmetacentricFrom)
        return ArmClass::Submetacentric;
    return ArmClass::Metacentric;
}

const char* armClassName(ArmClass armClass)
{
    switch (armClass) {
    case ArmClass::Metacentric:
        return "m";
    case ArmClass::Submetacentric:
        return "sm";
    case ArmClass::Subtelocentric:
        return "st";
    case ArmClass::Telocentric:
        return "t";
    }
    return "t";
}

std::vector<std::optional<double>> relativeLengths(const std::vector<ChromosomeResult>& chromosomes)
{
    double total = 0.0;
    for (const ChromosomeResult& chromosome : chromosomes)
        if (chromosome.located())
            total += chromosome.axisLength;
    std::vector<std::optional<double>> relative;
    relative.reserve(chromosomes.size());
    // Entries stay parallel to the input, empty where not located; located axes of 30 and 10 give
    // 75 and 25.
    for (const ChromosomeResult& chromosome : chromosomes)
        relative.push_back(chromosome.located() && total > 0.0
                               ? std::optional<double>(kPercent * chromosome.axisLength / total)
                               : std::nullopt);
    return relative;
}

std::string karyotypeFormula(const std::vector<ChromosomeResult>& chromosomes)
{
    // Indexed by the enumerator's value, which must stay below the size of kArmClasses.
    std::array<int, std::size(kArmClasses)> counts{};
    int located = 0;
    for (const ChromosomeResult& chromosome : chromosomes) {
        if (!chromosome.located())
            continue;
        ++located;
        ++counts[static_cast<std::size_t>(armClassOf(armRatio(chromosome.shortArm, chromosome.longArm)))];
    }
    if (located == 0)
        return {};
    std::string formula = "2n = " + std::to_string(located) + ":";
    const char* separator = " ";
    // Terms follow the order of kArmClasses and skip empty classes: three located, all
    // metacentric, give "2n = 3: 3m".
    for (const ArmClass armClass : kArmClasses) {
        const int count = counts[static_cast<std::size_t>(armClass)];
        if (count == 0)
            continue;
        formula += separator + std::to_string(count) + armClassName(armClass);
        separator = " + ";
    }
    return formula;
}

} // namespace chromosome_analyze
