/*
 * Extends a report entry whose "chromosomes" array is already filled, pairing array elements with
 * the image's chromosomes by position, so both must be in the same order. Values that do not apply
 * are written as null, which keeps the keys present in each entry.
 */
#include "report/KaryotypeFields.hpp"

#include <algorithm>

#include <analysis/ArmClass.hpp>

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(); }

Json straightenedToJson(const StraightenedChromosome& straightened)
{
    if (straightened.image.empty())
        return Json();
    return Json{{"width", straightened.image.cols},
                {"height", straightened.image.rows},
                {"centromere_row", straightened.centromereRow},
                {"axis_rows", Json::array({straightened.axisStartRow, straightened.axisEndRow})}};
}

} // namespace

void addKaryotypeFields(const ImageResult& image, Json& entry)
{
    const std::vector<std::optional<double>> relative = relativeLengths(image.chromosomes);
    Json& chromosomes = entry["chromosomes"];
    // Stops at the shorter list. If the entry had no "chromosomes", the access above created a
    // null, whose size is 0, and nothing is added here.
    for (std::size_t i = 0; i < image.chromosomes.size() && i < chromosomes.size(); ++i) {
        const ChromosomeResult& chromosome = image.chromosomes[i];
        Json& out = chromosomes[i];
        const bool located = chromosome.located();
        const std::optional<double> ratio = armRatio(chromosome.shortArm, chromosome.longArm);
        out["relative_length"] = optionalNumber(relative[i]);
        out["arm_ratio"] = located ? optionalNumber(ratio) : Json();
        out["arm_class"] = located ? Json(armClassName(armClassOf(ratio))) : Json();
        out["straightened"] = i < image.straightened.size() ? straightenedToJson(image.straightened[i]) : Json();
    }
    const std::string formula = karyotypeFormula(image.chromosomes);
    const auto located = std::count_if(image.chromosomes.begin(), image.chromosomes.end(),
                                       [](const ChromosomeResult& c) { return c.located(); });
    // ordered_json keeps its members in a vector, so adding this key may move them; the
    // `chromosomes` reference must not be used from here on.
    entry["karyotype"] = Json{{"formula", formula.empty() ? Json() : Json(formula)},
                              {"automatic", true},
                              {"chromosomes", located}};
}

} // namespace chromosome_analyze
