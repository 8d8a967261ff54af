/*
 * Reads a report line by line instead of parsing it as one document. The constructor checks the
 * two header lines, next() hands out one entry per call, and the line closing the images leads to
 * finishWhole(), which checks the summary. The first failure sticks: fail() keeps its text and
 * later calls of next() return false at once. Since the normal end also returns false, callers
 * must look at error() to tell the two apart.
 */
#include "report/RunReportReader.hpp"

#include "output/OutputFiles.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr const char* kRunPrefix = "{\"run\":";
constexpr const char* kImagesLine = "\"images\":[";
constexpr const char* kImagesEnd = "],";

using Json = nlohmann::ordered_json;

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The line without the comma that separates it from the next entry.
std::string withoutSeparator(std::string line)
{
    if (!line.empty() && line.back() == ',')
        line.pop_back();
    return line;
}

} // namespace

RunReportReader::RunReportReader(const std::filesystem::path& runDir) : path(runDir / kRunReportFile)
{
    in.open(path);
    if (!in) {
        fail("has no report: the run did not finish (finish it with --resume)");
        return;
    }
    std::string line;
    ++lineNumber;
    if (!std::getline(in, line) || !startsWith(line, kRunPrefix)) {
        fail("is not a report of this program");
        return;
    }
    // Cutting the prefix and the trailing comma leaves the run object alone. With exceptions off,
    // bad text gives a discarded value, tested below.
    runObject = Json::parse(withoutSeparator(line.substr(std::string(kRunPrefix).size())), nullptr, false);
    ++lineNumber;
    if (runObject.is_discarded() || !runObject.is_object() || !std::getline(in, line) || line != kImagesLine) {
        // Resets what was parsed, so that run() is null after a rejected header.
        runObject = Json();
        fail("is not a report of this program");
    }
}

bool RunReportReader::next(std::string& line, Json& entry)
{
    if (!failure.empty() || ended)
        return false;
    ++lineNumber;
    if (!std::getline(in, line))
        return fail("ends early: the run did not finish");
    // A run without images has this line directly after the header, so it ends here on the first
    // call.
    if (line == kImagesEnd)
        return finishWhole();
    line = withoutSeparator(std::move(line));
    entry = Json::parse(line, nullptr, false);
    if (entry.is_discarded() || !entry.is_object() || !entry.contains("file") || !entry["file"].is_string() ||
        !entry.contains("outputs") || !entry.contains("chromosomes"))
        return fail("is damaged at line " + std::to_string(lineNumber));
    return true;
}

bool RunReportReader::finishWhole()
{
    ended = true;
    std::string tail;
    ++lineNumber;
    if (!std::getline(in, tail))
        return fail("ends early: the run did not finish");
    // The summary line continues the report's outer object and so lacks an opening brace; adding
    // one lets it parse alone.
    const Json end = Json::parse("{" + tail, nullptr, false);
    if (end.is_discarded() || !end.contains("summary"))
        return fail("is damaged at line " + std::to_string(lineNumber));
    return false;
}

bool RunReportReader::fail(const std::string& what)
{
    if (failure.empty())
        failure = pathText(path) + " " + what;
    return false;
}

} // namespace chromosome_analyze
