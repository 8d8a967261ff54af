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
constexpr char kRecordSeparator = ',';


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

// The name an image sorts by in the index; the empty name for an entry without one.
std::string sortKeyOf(const Json& record)
{
    const Json& file = jsonMember(record, "file");
    return file.is_string() ? file.get<std::string>() : std::string();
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

ReportPage::ReportPage(std::filesystem::path outDir) : outDir(std::move(outDir)) {}

void ReportPage::add(const Json& entry)
{
    const Json record = pageIndexEntry(entry);
    const std::string text = scriptSafe(jsonLine(record));
    std::string key = sortKeyOf(record);
    const std::lock_guard<std::mutex> lock(mutex);
    if (!records)
        records.emplace(outDir, kReportPageFile);
    if (!records->write(text))
        return;
    slots.push_back(Slot{std::move(key), recordBytes, text.size()});
    recordBytes += text.size();
}

// The records in file order as one JSON array, copied from the temporary file one at a time.
std::string ReportPage::writeIndex(AtomicFile& page)
{
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.file < b.file; });
    page.write("[");
    std::string record;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!records->readBack(slots[i].offset, slots[i].size, record))
            return records->error();
        if (i > 0)
            page.write(&kRecordSeparator, 1);
        page.write(record);
    }
    page.write("]");
    return std::string();
}

std::string ReportPage::finish()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (records && !records->error().empty())
        return records->error();
    const std::string page = kReportPageTemplate;
    const std::size_t at = page.find(kIndexPlaceholder);
    if (at == std::string::npos || !records)
        return writeFileAtomically(outDir, kReportPageFile, reportPageHtml(Json::array()));
    AtomicFile file(outDir, kReportPageFile);
    file.write(page.data(), at);
    const std::string error = writeIndex(file);
    if (!error.empty())
        return error;
    const std::size_t after = at + std::string(kIndexPlaceholder).size();
    file.write(page.data() + after, page.size() - after);
    file.commit();
    records.reset(); // the temporary file goes with it
    return file.error();
}

std::size_t ReportPage::heldBytes()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::size_t bytes = slots.capacity() * sizeof(Slot);
    for (const Slot& slot : slots)
        bytes += slot.file.capacity() > std::string().capacity() ? slot.file.capacity() : 0;
    return bytes;
}

} // namespace chromosome_analyze
