#include "report/ReportPage.hpp"

#include <algorithm>

#include "report/JsonMember.hpp"
#include "output/OutputFiles.hpp"
#include "report/Report.hpp"
#include "ReportPageTemplate.hpp"

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kIndexPlaceholder = "/*INDEX*/";
constexpr const char* kReportSuffix = ".json";


// The output name is the per-image report's name without its extension; an image the run
// stopped before has none.
Json outputNameOf(const Json& outputs)
{
    const Json& report = jsonMember(outputs, "report");
    if (!report.is_string())
        return Json();
    std::string name = report.get<std::string>();
    const std::string suffix = kReportSuffix;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

// Inside a script element "</script>" or "<!--" would end or change it: every "<" in the JSON
// is written as its escape, which JSON reads back as the same text.
std::string scriptSafe(const std::string& json)
{
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

} // namespace

Json pageIndexEntry(const Json& entry)
{
    const Summary counts = summaryOf(entry);
    const Json& outputs = jsonMember(entry, "outputs");
    return Json{{"file", jsonMember(entry, "file")},
                {"name", outputNameOf(outputs)},
                {"width", jsonMember(entry, "width")},
                {"height", jsonMember(entry, "height")},
                {"error", jsonMember(entry, "error")},
                {"chromosomes", counts.chromosomes},
                {"failed", counts.failedChromosomes},
                {"not_chromosomes", counts.notChromosomes},
                {"formula", jsonMember(jsonMember(entry, "karyotype"), "formula")},
                {"overlay", jsonMember(outputs, "overlay")},
                {"karyogram", jsonMember(outputs, "karyogram")},
                {"page", jsonMember(outputs, "page")}};
}

std::string reportPageHtml(const Json& index)
{
    std::string page = kReportPageTemplate;
    const std::size_t at = page.find(kIndexPlaceholder);
    if (at != std::string::npos)
        page.replace(at, std::string(kIndexPlaceholder).size(), scriptSafe(jsonLine(index)));
    return page;
}

void ReportPage::add(const Json& entry)
{
    Json record = pageIndexEntry(entry);
    const std::lock_guard<std::mutex> lock(mutex);
    index.push_back(std::move(record));
}

std::string ReportPage::finish(const std::filesystem::path& outDir)
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::stable_sort(index.begin(), index.end(), [](const Json& a, const Json& b) {
        return a.value("file", std::string()) < b.value("file", std::string());
    });
    return writeFileAtomically(outDir, kReportPageFile, reportPageHtml(Json(index)));
}

} // namespace chromosome_analyze
