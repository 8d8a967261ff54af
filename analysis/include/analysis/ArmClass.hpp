#pragma once

#include <optional>
#include <string>
#include <vector>

#include <analysis/ChromosomeResult.hpp>
#include <analysis/Export.hpp>

namespace chromosome_analyze {

/// The arm-ratio classes, from the centromere in the middle to the centromere at one end.
enum class ArmClass { Metacentric, Submetacentric, Subtelocentric, Telocentric };

/// Every class, in that order.
constexpr ArmClass kArmClasses[] = {ArmClass::Metacentric, ArmClass::Submetacentric, ArmClass::Subtelocentric,
                                    ArmClass::Telocentric};

/// Arm ratio q/p (long over short arm); none when the short arm has no length.
ANALYSIS_EXPORT std::optional<double> armRatio(double shortArm, double longArm);

/// The class of an arm ratio: m below 1.7, sm from 1.7 below 3.0, st from 3.0 below 7.0, t from
/// 7.0 on and without a ratio (a short arm of no length). A boundary belongs to the class above.
ANALYSIS_EXPORT ArmClass armClassOf(std::optional<double> ratio);

/// The class's short name as karyotypes write it: "m", "sm", "st", "t".
ANALYSIS_EXPORT const char* armClassName(ArmClass armClass);

/// Each located chromosome's length in percent of the summed length of the located
/// chromosomes of `chromosomes`, in order; none for the others.
ANALYSIS_EXPORT std::vector<std::optional<double>> relativeLengths(const std::vector<ChromosomeResult>& chromosomes);

/// The karyotype formula over the located chromosomes, e.g. "2n = 46: 10m + 20sm + 16st"
/// (classes without a chromosome left out); empty when none is located.
ANALYSIS_EXPORT std::string karyotypeFormula(const std::vector<ChromosomeResult>& chromosomes);

} // namespace chromosome_analyze
