#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ScratchFolder.hpp"
#include "output/OutputFolder.hpp"

using namespace chromosome_analyze;

TEST(OutputFolder, UnwritableFolderIsFoundBeforeTheRun)
{
    EXPECT_NE(prepareOutputFolder("/proc/self").find("cannot write in the output folder /proc/self"),
              std::string::npos);
    EXPECT_EQ(prepareOutputFolder(freshFolder("writable") / "new"), "");
}

TEST(OutputFolder, StaleOutputsOfEarlierRunsGoAndNothingElse)
{
    const auto dir = freshFolder("stale");
    const std::string own = "{\"run\":{\"id\":\"1\"},\"file\":\"x.png\"}\n";
    for (const char* name : {"old.json", "kept.json"})
        std::ofstream(dir / name) << own;
    for (const char* name : {"report.json", "old-overlay.png", "old-profile-3.png", "kept-overlay.png", "user.png",
                             "user-overlay.png", ".old.json.123-4.tmp"})
        std::ofstream(dir / name) << "x";
    std::ofstream(dir / "notes.json") << "{\"mine\": true}\n";

    removeStaleOutputs(dir, {"kept"});
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"kept-overlay.png", "kept.json", "notes.json", "user-overlay.png",
                                                      "user.png"}));
}
