#include "report/PageData.hpp"

#include <nlohmann/json.hpp>

#include "output/PngEncoding.hpp"
#include "report/Report.hpp"

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

// The page data's call up to its chromosomes. The entry is handed over as its JSON line, so that
// the page reads exactly what the report holds.
std::string loadCallStart(const std::string& outputName, const std::string& entryLine)
{
    return "chromosomePage.load(" + jsonLine(Json(outputName)) + ", " + entryLine + ", ";
}

// Small grey pictures: the fastest level already packs them to a few hundred bytes.
constexpr int kPngLevel = 1;

// A plot needs no more digits than a float holds; they halve the file.
std::vector<float> plotted(const std::vector<double>& values)
{
    return std::vector<float>(values.begin(), values.end());
}

Json profilesToJson(const CrossSections& sections)
{
    if (sections.widths.empty())
        return Json();
    return Json{{"width", plotted(sections.widths)},
                {"mean", plotted(sections.means)},
                {"combined", plotted(sections.combined)},
                {"first_entry", sections.firstEntry},
                {"second_entry", sections.secondEntry},
                {"centromere_entry", sections.centromereEntry}};
}

Json pictureToJson(const StraightenedChromosome& straightened)
{
    if (straightened.image.empty())
        return Json();
    return "data:image/png;base64," + base64(encodePng(straightened.image, kPngLevel));
}

Json boxToJson(const cv::Rect& box) { return Json::array({box.x, box.y, box.width, box.height}); }

} // namespace

std::string base64(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const unsigned group = (static_cast<unsigned>(bytes[i]) << 16) |
                               (left > 1 ? static_cast<unsigned>(bytes[i + 1]) << 8 : 0U) |
                               (left > 2 ? static_cast<unsigned>(bytes[i + 2]) : 0U);
        text += digits[(group >> 18) & 63U];
        text += digits[(group >> 12) & 63U];
        text += left > 1 ? digits[(group >> 6) & 63U] : '=';
        text += left > 2 ? digits[group & 63U] : '=';
    }
    return text;
}

std::string pageDataScript(const ImageResult& image, const std::string& entryLine,
                           const std::vector<KaryogramPlacement>& onSheet)
{
    Json chromosomes = Json::array();
    for (std::size_t i = 0; i < image.chromosomes.size(); ++i) {
        const ChromosomeResult& chromosome = image.chromosomes[i];
        Json extra{{"id", chromosome.id}, {"profiles", profilesToJson(chromosome.sections)}};
        const auto placed = std::find_if(onSheet.begin(), onSheet.end(),
                                         [&](const KaryogramPlacement& p) { return p.id == chromosome.id; });
        // The sheet already holds the picture: the page shows that part of it.
        if (placed != onSheet.end())
            extra["sheet_box"] = boxToJson(placed->chromosome);
        else
            extra["straightened"] = i < image.straightened.size() ? pictureToJson(image.straightened[i]) : Json();
        chromosomes.push_back(std::move(extra));
    }
    return loadCallStart(image.outputName, entryLine) + jsonLine(chromosomes) + ");\n";
}

std::optional<std::string> renamedPageData(const std::string& script, const std::string& oldName,
                                           const std::string& oldLine, const std::string& newName,
                                           const std::string& newLine)
{
    const std::string start = loadCallStart(oldName, oldLine);
    if (script.compare(0, start.size(), start) != 0)
        return std::nullopt;
    return loadCallStart(newName, newLine) + script.substr(start.size());
}

} // namespace chromosome_analyze
