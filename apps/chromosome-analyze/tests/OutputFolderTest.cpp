/*
 * Checks the preparation of an output folder and the removal of what earlier runs left in it. The
 * second test fills a folder with outputs of a dropped image, a kept image and the user's own
 * files, then compares the complete listing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ScratchFolder.hpp"
#include "output/OutputFolder.hpp"

using namespace chromosome_analyze;

TEST(OutputFolder, UnwritableFolderIsFoundBeforeTheRun)
{
    // procfs lets nobody create files there, not even root, so this holds for any user.
    EXPECT_NE(prepareOutputFolder("/proc/self").find("cannot write in the output folder /proc/self"),
              std::string::npos);
    EXPECT_EQ(prepareOutputFolder(freshFolder("writable") / "new"), "");
}

TEST(OutputFolder, StaleOutputsOfEarlierRunsGoAndNothingElse)
{
    const auto dir = freshFolder("stale");
    // A .json file counts as the program's by its content: notes.json lacks this shape and stays.
    const std::string own = "{\"run\":{\"id\":\"1\"},\"file\":\"x.png\"}\n";
    for (const char* name : {"old.json", "kept.json"})
        std::ofstream(dir / name) << own;
    // A picture without its per-image file ("lost-overlay.png") is an orphan of a failed write;
    // a file that only looks like a temporary is the user's.
    for (const char* name : {"report.json", "old-overlay.png", "old-profile-3.png", "kept-overlay.png", "user.png",
                             "lost-overlay.png", ".chromosome-analyze-123-4.tmp", ".budget.2024-12.tmp"})
        std::ofstream(dir / name) << "x";
    std::ofstream(dir / "notes.json") << "{\"mine\": true}\n";
    for (const char* folder : {"old-profiles", "kept-profiles"}) {
        std::filesystem::create_directory(dir / folder);
        // The folders are not empty, so removing old-profiles means removing its contents too.
        std::ofstream(dir / folder / "3.png") << "x";
    }

    // Names the image without its extension. Of 13 entries 7 go, among them report.json and the
    // orphaned lost-overlay.png.
    removeStaleOutputs(dir, {"kept"});
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{".budget.2024-12.tmp", "kept-overlay.png", "kept-profiles",
                                                      "kept.json", "notes.json", "user.png"}));
    EXPECT_EQ(namesIn(dir / "kept-profiles"), std::vector<std::string>{"3.png"});
}
