/*
 * Decides whether the per-image file of an earlier run can stand in for a new analysis.
 * earlierResult reads the file, resultInText checks and parses its text, and isResultOf compares
 * the entry with the image's current path, fingerprint and settings. A missing file, a damaged
 * entry and a mismatch alike yield an empty optional, not an error. No state is kept between
 * calls.
 */
#include "run/Resume.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/OutputFiles.hpp"
#include "run/EntryValidation.hpp"

namespace chromosome_analyze {

namespace {

// Far above any real image's entry; a larger file is not one of ours.
constexpr off_t kLargestEntry = off_t{256} << 20;

std::optional<std::string> readOwnFile(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO of that name, before fstat can reject it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<std::string> text;
    // The size is checked before it sets the buffer's length, so an oversized file costs no
    // memory.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestEntry) {
        std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        // A file that shrank meanwhile ends early: 60 of 100 bytes read gives no text.
        if (done == bytes.size())
            text = std::move(bytes);
    }
    ::close(descriptor);
    return text;
}

// A failed image (a write that failed included) is analysed again, and so is one whose input
// changed since.
bool isResultOf(const nlohmann::ordered_json& entry, const std::string& file, const nlohmann::ordered_json& input,
                const nlohmann::ordered_json& settings)
{
    // The keys are tested first because the const operator[] below must not meet a missing one.
    if (!isValidImageEntry(entry) || !entry.contains("run") || !entry.contains("input"))
        return false;
    const auto& run = entry["run"];
    // Without the null test, an unknown fingerprint would match an entry that also stored null.
    return run.is_object() && run.contains("settings") && run["settings"] == settings && entry["file"] == file &&
           entry["error"].is_null() && !input.is_null() && entry["input"] == input;
}

} // namespace

std::optional<EarlierResult> resultInText(std::string text, const std::string& file, const nlohmann::ordered_json& input,
                                          const nlohmann::ordered_json& settings)
{
    // The writer ends the line with a newline, so text without one was cut short.
    if (text.empty() || text.back() != '\n')
        return std::nullopt;
    const auto entry = nlohmann::ordered_json::parse(text, nullptr, false);
    if (entry.is_discarded() || !isResultOf(entry, file, input, settings))
        return std::nullopt;
    try {
        // EarlierResult holds the bare line, as the run's report takes it.
        text.pop_back();
        return EarlierResult{std::move(text), summaryOf(entry)};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // a chromosome without a numeric status
    }
}

std::optional<EarlierResult> earlierResult(const std::filesystem::path& outDir, const std::string& outputName,
                                           const std::string& file, const nlohmann::ordered_json& input,
                                           const nlohmann::ordered_json& settings)
{
    std::optional<std::string> text = readOwnFile(outDir / imageReportFile(outputName));
    if (!text)
        return std::nullopt;
    return resultInText(std::move(*text), file, input, settings);
}

} // namespace chromosome_analyze
