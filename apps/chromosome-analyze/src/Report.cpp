/*
 * Converts analysis results to JSON and counts them for the summary. The run report is built from
 * the same image entries that serve as single reports, followed by totals taken in a separate pass
 * over the results. The ordered JSON type keeps keys in the order they are inserted, so the order
 * of statements here is the order in the file. Values that were not obtained are written as null
 * rather than left out.
 */
#include "Report.hpp"

#include <optional>

#include "OutputFiles.hpp"

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

// Json::array makes the pair an array explicitly, [x, y], instead of leaving the choice to the
// initializer list rules.
Json pointToJson(cv::Point p) { return Json::array({p.x, p.y}); }

Json pointsToJson(const std::vector<cv::Point>& points)
{
    Json list = Json::array();
    for (const cv::Point& p : points)
        list.push_back(pointToJson(p));
    return list;
}

Json candidateToJson(const Candidate& candidate)
{
    return Json{{"point", pointToJson(candidate.point)}, {"confidence", candidate.confidence}};
}

Json messagesToJson(const ChromosomeResult& chromosome)
{
    return Json{{"errors", chromosome.errors}, {"warnings", chromosome.warnings}, {"infos", chromosome.infos}};
}

// A stage's own result under `key`, or null when the stage did not run.
Json stageToJson(const char* key, const std::optional<int>& result) { return result ? Json{{key, *result}} : Json(); }

// Two conditions decide what is null: `status` depends on analysed(), while the axis length and
// the centromere's values depend on located(). The axis and the messages are written in either
// case, so a chromosome that was not located still carries its errors.
Json chromosomeToJson(const ChromosomeResult& chromosome)
{
    // The box is written as [x, y, width, height], not as two corners.
    const cv::Rect& box = chromosome.bbox;
    const bool located = chromosome.located();
    Json entry{{"id", chromosome.id},
               {"bbox", Json::array({box.x, box.y, box.width, box.height})},
               {"kind", kindName(chromosome.kind)},
               {"status", chromosome.analysed() ? Json(chromosome.status) : Json()},
               {"curve", stageToJson("result", chromosome.curveResult)},
               {"centromere", stageToJson("status", chromosome.centromereStatus)},
               {"axis", pointsToJson(chromosome.axis)},
               {"axis_length", located ? Json(chromosome.axisLength) : Json()}};
    // A chromosome without a result keeps the keys, with null, so that readers need no special case.
    entry["first"] = located ? candidateToJson(chromosome.first) : Json();
    entry["second"] = located ? candidateToJson(chromosome.second) : Json();
    entry["ranking"] = located ? Json(chromosome.ranking) : Json();
    entry["centromeric_index"] = located ? Json(chromosome.centromericIndex) : Json();
    // Short arm first, then long arm; readers rely on the position, as the array has no keys.
    entry["arm_lengths"] = located ? Json::array({chromosome.shortArm, chromosome.longArm}) : Json();
    entry["p_arm_end"] = located ? pointToJson(chromosome.shortArmEnd) : Json();
    entry["messages"] = messagesToJson(chromosome);
    return entry;
}

} // namespace

Json imageToJson(const ImageResult& image)
{
    Json entry{
        {"file", image.file},
        {"width", image.width},
        {"height", image.height},
        {"error", image.error.empty() ? Json() : Json(image.error)},
        {"outputs", {{"report", imageReportFile(image.outputName)}, {"overlay", overlayFile(image.outputName)}}}};
    Json chromosomes = Json::array();
    for (const ChromosomeResult& chromosome : image.chromosomes)
        chromosomes.push_back(chromosomeToJson(chromosome));
    entry["chromosomes"] = chromosomes;
    return entry;
}

// An image with an error still has its chromosomes counted, because a failed write can set the
// error after a complete analysis. Three components, one not analysed and the others with status 0
// and -2, add 2 to `chromosomes`, 1 to `failedChromosomes` and 1 to `notChromosomes`.
Summary summarise(const std::vector<ImageResult>& images)
{
    Summary summary;
    for (const ImageResult& image : images) {
        ++summary.images;
        if (!image.error.empty())
            ++summary.failedImages;
        for (const ChromosomeResult& chromosome : image.chromosomes) {
            if (!chromosome.analysed()) {
                ++summary.notChromosomes;
                continue;
            }
            ++summary.chromosomes;
            // Only negative statuses are failures; zero and positive ones count as analysed
            // without failing.
            if (chromosome.status < 0)
                ++summary.failedChromosomes;
        }
    }
    return summary;
}

Json reportToJson(const std::vector<ImageResult>& images)
{
    Json list = Json::array();
    for (const ImageResult& image : images)
        list.push_back(imageToJson(image));
    const Summary summary = summarise(images);
    return Json{{"images", list},
                {"summary",
                 {{"images", summary.images},
                  {"failed_images", summary.failedImages},
                  {"chromosomes", summary.chromosomes},
                  {"failed_chromosomes", summary.failedChromosomes},
                  {"not_chromosomes", summary.notChromosomes}}}};
}

std::string summaryLine(const Summary& summary)
{
    return std::to_string(summary.images) + " image(s), " + std::to_string(summary.failedImages) + " failed; " +
           std::to_string(summary.chromosomes) + " chromosome(s), " + std::to_string(summary.failedChromosomes) +
           " failed; " + std::to_string(summary.notChromosomes) + " not chromosome(s)";
}

} // namespace chromosome_analyze
