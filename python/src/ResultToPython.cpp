/*
 * Builds the Python dict for one analysed image in two passes. resultToPython writes the image's
 * keys and one dict per chromosome, then addKaryotype goes over the same list again to add the
 * keys that need the whole image, such as relative lengths, and the karyotype itself. Values
 * without a result become None instead of being left out, so a reader can rely on the keys;
 * located() decides this for the centromere's measurements and analysed() for the status and the
 * search settings.
 */
#include "ResultToPython.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <analysis/ArmClass.hpp>

#include "ImageArrays.hpp"

namespace py = pybind11;

namespace chromosome_analysis_python {

namespace {

using chromosome_analyze::AnalysisResult;
using chromosome_analyze::Candidate;
using chromosome_analyze::ChromosomeResult;
using chromosome_analyze::StraightenedChromosome;

py::object number(double value) { return std::isfinite(value) ? py::object(py::float_(value)) : py::none(); }

// None stands for both a missing value and one that is not finite.
py::object optionalNumber(const std::optional<double>& value) { return value ? number(*value) : py::none(); }

// The cast builds a new list from the tuple, so the point (3, 7) becomes [3, 7], the form a JSON
// array has in Python.
py::list point(cv::Point p) { return py::make_tuple(p.x, p.y).cast<py::list>(); }

py::list points(const std::vector<cv::Point>& list)
{
    py::list converted;
    for (const cv::Point& p : list)
        converted.append(point(p));
    return converted;
}

py::list texts(const std::vector<std::string>& list)
{
    py::list converted;
    for (const std::string& text : list)
        converted.append(py::str(text));
    return converted;
}

py::dict candidate(const Candidate& found)
{
    py::dict entry;
    entry["point"] = point(found.point);
    entry["confidence"] = number(found.confidence);
    return entry;
}

// Why the centromere is at a tip, as the report says it.
py::object terminal(const chromosome_analyze::TerminalCentromere& found)
{
    py::dict entry;
    entry["evidence"] = py::str(found.evidence);
    entry["from_tip"] = number(found.fromTip);
    return entry;
}

// A stage's own result under `key`, or None when the stage did not run.
py::object stage(const char* key, const std::optional<int>& result)
{
    // Tests whether a value is present, not what it is: a result of 0 still gives a dict such as
    // {"result": 0}.
    if (!result)
        return py::none();
    py::dict entry;
    entry[key] = *result;
    return entry;
}

py::dict messages(const ChromosomeResult& chromosome)
{
    py::dict entry;
    entry["errors"] = texts(chromosome.errors);
    entry["warnings"] = texts(chromosome.warnings);
    entry["infos"] = texts(chromosome.infos);
    return entry;
}

py::object searchSettings(const ChromosomeResult& chromosome)
{
    // Depends on analysed(), not located(): a chromosome that was analysed but has no located
    // centromere still shows the settings of its search.
    if (!chromosome.analysed())
        return py::none();
    py::dict entry;
    entry["sigma"] = number(chromosome.settings.gaussSigma);
    entry["max_offset"] = chromosome.settings.maxOffset;
    return entry;
}

// A chromosome without a result keeps the keys, with None, as the report does.
py::dict chromosomeEntry(const ChromosomeResult& chromosome)
{
    // Guards the values below that mean something only with a located centromere; without it the
    // fields' contents would pass for measurements.
    const bool located = chromosome.located();
    const cv::Rect& box = chromosome.bbox;
    py::dict entry;
    entry["id"] = chromosome.id;
    entry["bbox"] = py::make_tuple(box.x, box.y, box.width, box.height).cast<py::list>();
    entry["kind"] = py::str(kindName(chromosome.kind));
    entry["status"] = chromosome.analysed() ? py::object(py::int_(chromosome.status)) : py::none();
    entry["curve"] = stage("result", chromosome.curveResult);
    entry["centromere"] = stage("status", chromosome.centromereStatus);
    // Not tied to located(), so an axis is passed on even when no centromere was located; without
    // points it is an empty list, not None.
    entry["axis"] = points(chromosome.axis);
    entry["axis_length"] = located ? number(chromosome.axisLength) : py::none();
    entry["first"] = located ? py::object(candidate(chromosome.first)) : py::none();
    entry["second"] = located ? py::object(candidate(chromosome.second)) : py::none();
    entry["ranking"] = located ? number(chromosome.ranking) : py::none();
    // None has two meanings here: no centromere was located, or one was located without a terminal
    // finding.
    entry["terminal"] = located && chromosome.terminal ? terminal(*chromosome.terminal) : py::none();
    entry["centromere_point"] = located ? py::object(point(chromosome.centromere)) : py::none();
    entry["centromere_cue"] = located ? py::object(py::str(chromosome.centromereCue)) : py::none();
    entry["confidence"] = located ? number(chromosome.confidence) : py::none();
    entry["centromeric_index"] = located ? number(chromosome.centromericIndex) : py::none();
    // The short arm comes first. Each length is checked on its own, so one that is not finite
    // gives a pair such as [None, 12.5].
    entry["arm_lengths"] =
        located ? py::object(py::make_tuple(number(chromosome.shortArm), number(chromosome.longArm)).cast<py::list>())
                : py::none();
    entry["p_arm_end"] = located ? py::object(point(chromosome.shortArmEnd)) : py::none();
    entry["settings"] = searchSettings(chromosome);
    entry["messages"] = messages(chromosome);
    return entry;
}

py::object straightenedEntry(const StraightenedChromosome& straightened, bool withImage)
{
    // An empty picture means there is nothing to describe, so the whole entry is None instead of a
    // dict with zero sizes.
    if (straightened.image.empty())
        return py::none();
    py::dict entry;
    entry["width"] = straightened.image.cols;
    entry["height"] = straightened.image.rows;
    entry["centromere_row"] = straightened.centromereRow;
    entry["axis_rows"] = py::make_tuple(straightened.axisStartRow, straightened.axisEndRow).cast<py::list>();
    // Without the request the "image" key is absent, not None.
    if (withImage)
        entry["image"] = greyToArray(straightened.image);
    return entry;
}

// The karyotype's keys, as the report adds them to each chromosome and to the image.
void addKaryotype(const AnalysisResult& result, bool straightenedImages, py::dict& entry, py::list& chromosomes)
{
    using namespace chromosome_analyze;
    // Read below by chromosome index without a bounds check, so it must hold one entry per
    // chromosome, in the same order.
    const std::vector<std::optional<double>> relative = relativeLengths(result.chromosomes);
    for (std::size_t i = 0; i < result.chromosomes.size(); ++i) {
        const ChromosomeResult& chromosome = result.chromosomes[i];
        // The list's element is already a dict, so `out` refers to that same object and the keys
        // set here show up in the caller's list. This needs `chromosomes` to have been filled in
        // the order of result.chromosomes.
        py::dict out = chromosomes[i];
        const bool located = chromosome.located();
        // Computed for every chromosome, but used only where located() holds; an empty ratio is
        // still passed to armClassOf, which takes the optional as it is.
        const std::optional<double> ratio = armRatio(chromosome.shortArm, chromosome.longArm);
        out["relative_length"] = optionalNumber(relative[i]);
        out["arm_ratio"] = located ? optionalNumber(ratio) : py::none();
        out["arm_class"] = located ? py::object(py::str(armClassName(armClassOf(ratio)))) : py::none();
        // The straightened list may be shorter than the chromosome list: with three chromosomes
        // and two pictures, the third entry is None.
        out["straightened"] =
            i < result.straightened.size() ? straightenedEntry(result.straightened[i], straightenedImages) : py::none();
    }
    const std::string formula = karyotypeFormula(result.chromosomes);
    py::dict karyotype;
    karyotype["formula"] = formula.empty() ? py::object(py::none()) : py::object(py::str(formula));
    karyotype["automatic"] = true;
    // Counts located chromosomes only, so this can be smaller than the length of the image's
    // "chromosomes" list: 46 entries with 44 located give 44.
    karyotype["chromosomes"] = std::count_if(result.chromosomes.begin(), result.chromosomes.end(),
                                             [](const ChromosomeResult& c) { return c.located(); });
    entry["karyotype"] = karyotype;
}

} // namespace

py::dict resultToPython(const chromosome_analyze::AnalysisResult& result, bool straightenedImages)
{
    py::dict entry;
    entry["width"] = result.width;
    entry["height"] = result.height;
    entry["error"] = result.error.empty() ? py::object(py::none()) : py::object(py::str(result.error));
    entry["polarity"] =
        result.polarity ? py::object(py::str(chromosome_analyze::polarityName(result.polarity->bright))) : py::none();
    entry["polarity_decided_by"] = result.polarity ? py::object(py::str(result.polarity->decidedBy)) : py::none();
    py::list chromosomes;
    for (const ChromosomeResult& chromosome : result.chromosomes)
        chromosomes.append(chromosomeEntry(chromosome));
    // The dict holds a reference to this list, not a copy, so what addKaryotype adds to its
    // elements afterwards appears under this key too.
    entry["chromosomes"] = chromosomes;
    addKaryotype(result, straightenedImages, entry, chromosomes);
    return entry;
}

} // namespace chromosome_analysis_python
