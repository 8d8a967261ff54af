/*
 * Builds the report's JSON and its counts. newRun gives a run its id, start time and settings;
 * imageToJson writes an image's entry with that run and its chromosomes, and notAnalysedToJson
 * writes the entry of a file without results. summaryOf counts one image, from its results or from
 * an entry in JSON, and operator+= adds such counts up. The objects are ordered, so keys appear in
 * the order in which the code sets them.
 */
#include "report/Report.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>

#include "output/OutputFiles.hpp"
#include "output/PathText.hpp"
#include "report/Karyogram.hpp"
#include "report/KaryotypeFields.hpp"

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

Json pointToJson(cv::Point p) { return Json::array({p.x, p.y}); }

Json pointsToJson(const std::vector<cv::Point>& points)
{
    // An explicit array, so that no points are written as [] and not as null.
    Json list = Json::array();
    for (const cv::Point& p : points)
        list.push_back(pointToJson(p));
    return list;
}

Json candidateToJson(const Candidate& candidate)
{
    return Json{{"point", pointToJson(candidate.point)}, {"confidence", candidate.confidence}};
}

// Why the centromere is at a tip: the short arm then ends where it starts, at `p_arm_end`.
Json terminalToJson(const TerminalCentromere& terminal)
{
    return Json{{"evidence", terminal.evidence}, {"from_tip", terminal.fromTip}};
}

Json messagesToJson(const ChromosomeResult& chromosome)
{
    return Json{{"errors", chromosome.errors}, {"warnings", chromosome.warnings}, {"infos", chromosome.infos}};
}

// A stage's own result under `key`, or null when the stage did not run.
Json stageToJson(const char* key, const std::optional<int>& result) { return result ? Json{{key, *result}} : Json(); }

// The cases share one set of keys: a component that was not analysed has a null status and null
// settings, an analysed one that was not located has both but null results, and a located one
// fills the results too.
Json chromosomeToJson(const ChromosomeResult& chromosome)
{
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
    // Also null for a located chromosome without a terminal centromere; the test has to come
    // before the dereference.
    entry["terminal"] = located && chromosome.terminal ? terminalToJson(*chromosome.terminal) : Json();
    entry["centromere_point"] = located ? pointToJson(chromosome.centromere) : Json();
    entry["centromere_cue"] = located ? Json(chromosome.centromereCue) : Json();
    entry["confidence"] = located ? Json(chromosome.confidence) : Json();
    entry["centromeric_index"] = located ? Json(chromosome.centromericIndex) : Json();
    entry["arm_lengths"] = located ? Json::array({chromosome.shortArm, chromosome.longArm}) : Json();
    entry["p_arm_end"] = located ? pointToJson(chromosome.shortArmEnd) : Json();
    entry["settings"] = chromosome.analysed() ? Json{{"sigma", chromosome.settings.gaussSigma},
                                                     {"max_offset", chromosome.settings.maxOffset}}
                                              : Json();
    entry["messages"] = messagesToJson(chromosome);
    return entry;
}

std::string randomRunId()
{
    constexpr int kWords = 4; // 128 bits
    std::random_device source;
    std::string id;
    for (int i = 0; i < kWords; ++i) {
        // Eight digits and the closing null. %08x keeps leading zeros, so each id has the same 32
        // characters.
        std::array<char, 9> word{};
        std::snprintf(word.data(), word.size(), "%08x", static_cast<unsigned>(source()));
        id += word.data();
    }
    return id;
}

std::string utcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text.data();
}

const char* polaritySettingName(Polarity polarity)
{
    switch (polarity) {
    case Polarity::Bright:
        return "bright";
    case Polarity::Dark:
        return "dark";
    case Polarity::Automatic:
        break;
    }
    return "automatic";
}

Json optionalPath(const std::filesystem::path& path) { return path.empty() ? Json() : Json(pathText(path)); }

Json settingsToJson(const AnalysisSettings& settings, const std::filesystem::path& mask,
                    const std::filesystem::path& maskFolder)
{
    // Settings left unset are written as null. newRun reads "overlay", "karyogram" and "profiles"
    // back from such an object, so the keys must match there.
    return Json{{"window_percent", settings.windowPercent},
                {"sigma", settings.gaussSigma ? Json(*settings.gaussSigma) : Json()},
                {"mean", settings.gaussMean},
                {"max_offset", settings.maxOffset ? Json(*settings.maxOffset) : Json()},
                {"polarity", polaritySettingName(settings.polarity)},
                {"min_area", settings.minArea},
                {"profiles", settings.profiles},
                {"overlay", settings.overlay},
                {"karyogram", settings.karyogram},
                {"max_pixels", settings.maxPixels},
                {"mask", optionalPath(mask)},
                {"masks", optionalPath(maskFolder)}};
}

} // namespace

// A counter left out here would silently drop from the totals. Neither summaryOf below sets
// notAnalysed, so counting it is up to the caller.
Summary& Summary::operator+=(const Summary& other)
{
    images += other.images;
    failedImages += other.failedImages;
    notAnalysed += other.notAnalysed;
    chromosomes += other.chromosomes;
    failedChromosomes += other.failedChromosomes;
    notChromosomes += other.notChromosomes;
    return *this;
}

RunInfo newRun(const AnalysisSettings& settings, const std::filesystem::path& mask,
               const std::filesystem::path& maskFolder)
{
    // Filled by position, so the order must match RunInfo's members; version keeps its default
    // here.
    RunInfo run{randomRunId(), utcNow(), settingsToJson(settings, mask, maskFolder), settings.overlay,
                settings.karyogram};
    run.profiles = settings.profiles;
    return run;
}

// Starts a new run, with its own id and start time, from settings already in JSON form; the
// switches come from them and so agree with what the entries record.
RunInfo newRun(const Json& settings, const std::string& version)
{
    // contains comes first because operator[] on a const object must not be given a missing key.
    // Only the boolean true counts as on; null, 1 or a missing key mean off.
    const auto isOn = [&settings](const char* key) { return settings.contains(key) && settings[key] == true; };
    RunInfo run{randomRunId(), utcNow(), settings, isOn("overlay"), isOn("karyogram"), version};
    run.profiles = isOn("profiles");
    return run;
}

Json runToJson(const RunInfo& run)
{
    return Json{{"id", run.id}, {"started", run.started}, {"version", run.version}, {"settings", run.settings}};
}

Json imageToJson(const ImageResult& image, const RunInfo& run)
{
    // An overlay and profile plots exist only for an image that could be read.
    const bool overlay = run.overlay && image.width > 0;
    const bool profiles = run.profiles && image.width > 0;
    // A run without an id leaves out the "run" key, and the "page" output below becomes null.
    Json entry = run.id.empty() ? Json::object() : Json{{"run", runToJson(run)}};
    entry["file"] = image.file;
    entry["width"] = image.width;
    entry["height"] = image.height;
    entry["error"] = image.error.empty() ? Json() : Json(image.error);
    entry["polarity"] = image.polarity ? Json(polarityName(image.polarity->bright)) : Json();
    entry["polarity_decided_by"] = image.polarity ? Json(image.polarity->decidedBy) : Json();
    // The run must ask for the sheet and the image must qualify for it; otherwise its name is
    // null.
    const bool karyogram = run.karyogram && wantsKaryogram(image);
    entry["outputs"] = {{"report", imageReportFile(image.outputName)},
                        {"overlay", overlay ? Json(overlayFile(image.outputName)) : Json()},
                        {"karyogram", karyogram ? Json(karyogramFile(image.outputName)) : Json()},
                        {"page", run.id.empty() ? Json() : Json(pageDataFile(image.outputName))},
                        {"profiles", profiles ? Json(profilesFolder(image.outputName)) : Json()}};
    Json chromosomes = Json::array();
    for (const ChromosomeResult& chromosome : image.chromosomes)
        chromosomes.push_back(chromosomeToJson(chromosome));
    entry["chromosomes"] = chromosomes;
    addKaryotypeFields(image, entry);
    return entry;
}

// Has the keys that imageToJson sets itself, in the same order, but "outputs" is null instead of
// an object of names. As "error" holds a string here, summaryOf counts the entry as one failed
// image without chromosomes.
Json notAnalysedToJson(const std::string& file, const RunInfo& run, const std::string& reason)
{
    return Json{{"run", runToJson(run)},
                {"file", file},
                {"width", 0},
                {"height", 0},
                {"error", reason},
                {"polarity", Json()},
                {"polarity_decided_by", Json()},
                {"outputs", Json()},
                {"chromosomes", Json::array()}};
}

// Components that were not analysed are counted apart, and failed ones are part of the chromosome
// count: one not analysed and two analysed with status 0 and -1 give 2 chromosomes, 1 failed and 1
// not a chromosome.
Summary summaryOf(const ImageResult& image)
{
    Summary summary;
    summary.images = 1;
    summary.failedImages = image.error.empty() ? 0 : 1;
    for (const ChromosomeResult& chromosome : image.chromosomes) {
        if (!chromosome.analysed()) {
            ++summary.notChromosomes;
            continue;
        }
        ++summary.chromosomes;
        if (chromosome.status < 0)
            ++summary.failedChromosomes;
    }
    return summary;
}

// Reads the keys imageToJson writes, so both must change together; at() throws when one is
// missing. This overload sorts by kind and the other by analysed(), so their counts agree only
// while both draw the same line.
Summary summaryOf(const nlohmann::ordered_json& entry)
{
    Summary summary;
    summary.images = 1;
    summary.failedImages = entry.at("error").is_null() ? 0 : 1;
    for (const auto& chromosome : entry.at("chromosomes")) {
        // An entry without a kind is a chromosome (as written before kinds were reported).
        if (chromosome.value("kind", std::string(kindName(ComponentKind::Chromosome))) !=
            kindName(ComponentKind::Chromosome)) {
            ++summary.notChromosomes;
            continue;
        }
        ++summary.chromosomes;
        // get<int> throws on a null status; chromosomeToJson writes null for components that were
        // not analysed, which have to be skipped above.
        if (chromosome.at("status").get<int>() < 0)
            ++summary.failedChromosomes;
    }
    return summary;
}

Json summaryToJson(const Summary& summary)
{
    return Json{{"images", summary.images},
                {"failed_images", summary.failedImages},
                {"not_analysed", summary.notAnalysed},
                {"chromosomes", summary.chromosomes},
                {"failed_chromosomes", summary.failedChromosomes},
                {"not_chromosomes", summary.notChromosomes}};
}

// No indent, and line breaks inside strings are escaped, so the result is one line. Invalid UTF-8,
// as a file name may hold, is replaced instead of making dump throw. renamedPageData compares this
// text literally, so a change of format would keep it from recognising scripts already written.
std::string jsonLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// notAnalysed appears in summaryToJson's object but not in this line.
std::string summaryLine(const Summary& summary)
{
    return std::to_string(summary.images) + " image(s), " + std::to_string(summary.failedImages) + " failed; " +
           std::to_string(summary.chromosomes) + " chromosome(s), " + std::to_string(summary.failedChromosomes) +
           " failed; " + std::to_string(summary.notChromosomes) + " not chromosome(s)";
}

} // namespace chromosome_analyze
