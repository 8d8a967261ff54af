/*
 * Tests the HTML report page, which is built from entries added one at a time. Each add takes an
 * image's entry, and finish writes the page sorted by file name; the result must equal
 * reportPageHtml applied to the complete sorted index. A page destroyed without finish leaves
 * nothing in its folder, and the bytes it holds per image must not depend on how large the entries
 * are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScratchFolder.hpp"
#include "output/OutputFiles.hpp"
#include "report/ReportPage.hpp"

using namespace chromosome_analyze;
using Json = nlohmann::ordered_json;

namespace {

// An image's report entry whose file name is `file` and whose formula is `formulaSize` long.
Json entryOf(const std::string& file, std::size_t formulaSize)
{
    return Json{{"file", file},
                {"width", 4},
                {"height", 3},
                {"error", nullptr},
                {"karyotype", {{"formula", std::string(formulaSize, 'x')}}},
                {"outputs", {{"report", file + ".json"}}},
                {"chromosomes", Json::array()}};
}

// Reads the count while the page is still open and never calls finish. The names repeat from img0
// to img9, so they keep one length and only the number of images and the formula size vary between
// calls.
std::size_t heldForImages(const std::filesystem::path& outDir, std::size_t images, std::size_t formulaSize)
{
    ReportPage page(outDir);
    for (std::size_t i = 0; i < images; ++i)
        page.add(entryOf("img" + std::to_string(i % 10), formulaSize));
    return page.heldBytes();
}

} // namespace

TEST(ReportPage, StreamedIndexWritesThePageOfTheWholeIndexInFileOrder)
{
    const auto outDir = freshFolder("page-streamed");
    // Out of order, one name twice (kept in the order added), text that must be escaped and none.
    const std::vector<Json> entries = {entryOf("c</script>", 3), entryOf("a", 0), entryOf("b", 5),
                                       entryOf("a", 7), entryOf("", 2)};
    ReportPage page(outDir);
    for (const Json& entry : entries)
        page.add(entry);
    EXPECT_EQ(page.finish(), "");

    Json sorted = Json::array();
    // Positions in the entries above, in name order: the empty name, both a entries with 1 before
    // 3, then b and the one starting with c.
    for (const std::size_t i : {4, 1, 3, 2, 0})
        sorted.push_back(pageIndexEntry(entries[i]));
    EXPECT_EQ(contents(outDir / kReportPageFile), reportPageHtml(sorted));
    EXPECT_EQ(namesIn(outDir), std::vector<std::string>{kReportPageFile}) << "the stream is removed";
}

TEST(ReportPage, EmptyAndUnfinishedRunsLeaveOnlyWhatIsDue)
{
    const auto outDir = freshFolder("page-empty");
    ReportPage empty(outDir);
    EXPECT_EQ(empty.finish(), "");
    EXPECT_EQ(contents(outDir / kReportPageFile), reportPageHtml(Json::array()));

    const auto stoppedDir = freshFolder("page-unfinished");
    {
        ReportPage unfinished(stoppedDir);
        unfinished.add(entryOf("a", 1));
    }
    // The inner scope has ended, so the destructor has already run when the folder is listed.
    EXPECT_TRUE(namesIn(stoppedDir).empty());
}

TEST(ReportPage, MemoryHeldPerImageIsSmallAndDoesNotGrowWithTheRecords)
{
    constexpr std::size_t kImages = 2000;
    constexpr std::size_t kLargeFormula = 4000;
    constexpr std::size_t kMostBytesPerImage = 128;
    const auto outDir = freshFolder("page-memory");
    const std::size_t small = heldForImages(outDir, kImages, 1);
    const std::size_t large = heldForImages(outDir, kImages, kLargeFormula);
    EXPECT_EQ(large, small);
    EXPECT_LE(large, kImages * kMostBytesPerImage);
    // Doubling the images may at most double the memory, with one image's allowance of 128 bytes
    // as slack.
    EXPECT_LE(heldForImages(outDir, 2 * kImages, kLargeFormula), 2 * large + kMostBytesPerImage);
}
