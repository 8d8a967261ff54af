// Feeds resume's reader per-image files of any content and checks that it takes back only an
// entry it can account for: the whole text less its newline, of the right file, input and
// settings, with counts that match its chromosomes; anything else is no result (analysed again).
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "run/Resume.hpp"

namespace {

using namespace chromosome_analyze;

const std::string kFile = "cell.png";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::ordered_json input{{"bytes", 4}, {"modified_ns", 1}, {"changed_ns", 2}};
    const nlohmann::ordered_json settings{{"window", 20}};
    const std::optional<EarlierResult> earlier = resultInText(text, kFile, input, settings);
    if (!earlier)
        return 0;
    FUZZ_CHECK(earlier->line + "\n" == text, "the line is not the file's text");
    const auto entry = nlohmann::ordered_json::parse(earlier->line);
    FUZZ_CHECK(entry.at("file") == kFile && entry.at("input") == input && entry.at("run").at("settings") == settings,
               "a result of another file, input or settings");
    FUZZ_CHECK(entry.at("error").is_null(), "a failed image taken back");
    const Summary& counts = earlier->counts;
    FUZZ_CHECK(counts.images == 1 && counts.failedImages == 0 && counts.notAnalysed == 0, "counts of another image");
    FUZZ_CHECK(counts.chromosomes >= 0 && counts.failedChromosomes >= 0 && counts.notChromosomes >= 0 &&
                   counts.failedChromosomes <= counts.chromosomes &&
                   static_cast<std::size_t>(counts.chromosomes + counts.notChromosomes) == entry.at("chromosomes").size(),
               "counts that do not match the chromosomes");
    return 0;
}
