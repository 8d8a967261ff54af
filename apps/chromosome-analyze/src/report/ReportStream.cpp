/*
 * Builds the report as one JSON object in pieces: the constructor opens it with the run, each
 * add() appends an entry under the mutex, and finish() closes the array and commits the file.
 */
#include "report/ReportStream.hpp"

namespace chromosome_analyze {

ReportStream::ReportStream(const std::filesystem::path& outDir, const RunInfo& run) : file(outDir, kRunReportFile)
{
    file.write("{\"run\":" + jsonLine(runToJson(run)) + ",\n\"images\":[");
}

void ReportStream::add(const std::string& entryLine, const Summary& entryCounts)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // The separator goes before an entry, never after it, so the array stays valid whichever entry
    // turns out to be the last.
    file.write(first ? "\n" : ",\n");
    file.write(entryLine);
    first = false;
    counts += entryCounts;
}

std::string ReportStream::finish(int stopSignal)
{
    const std::lock_guard<std::mutex> lock(mutex);
    nlohmann::ordered_json end{
        {"summary", summaryToJson(counts)},
        {"stopped_by_signal", stopSignal == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(stopSignal)}};
    const std::string tail = jsonLine(end);
    // The end object's members continue the report's own object.
    file.write("\n],\n" + tail.substr(1) + "\n");
    file.commit();
    return file.error();
}

Summary ReportStream::summary() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return counts;
}

} // namespace chromosome_analyze
