#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScratchFolder.hpp"
#include "output/OutputFiles.hpp"
#include "output/OutputFolder.hpp"

using namespace chromosome_analyze;

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AtomicFile, PlantedSymlinkIsReplacedNotFollowed)
{
    const auto dir = freshFolder("atomic-symlink");
    std::ofstream(dir / "victim") << "keep";
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_symlink(dir / "victim", dir / "out" / "a.json");
    EXPECT_EQ(writeFileAtomically(dir / "out", "a.json", "new\n"), "");
    EXPECT_EQ(contents(dir / "victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "out" / "a.json"));
    EXPECT_EQ(contents(dir / "out" / "a.json"), "new\n");
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"a.json"});
}

TEST(AtomicFile, NameHoldsTheOldFileUntilCommitAndNothingWhenAbandoned)
{
    const auto dir = freshFolder("atomic-commit");
    std::ofstream(dir / "a.json") << "old";
    {
        AtomicFile file(dir, "a.json");
        ASSERT_TRUE(file.write("half"));
        EXPECT_EQ(contents(dir / "a.json"), "old");
        AtomicFile abandoned(dir, "b.json");
        abandoned.write("never");
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(contents(dir / "a.json"), "half");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"a.json"});
}

TEST(AtomicFile, LongestLegalNameIsWritten)
{
    const auto dir = freshFolder("atomic-long");
    const std::string name = std::string(250, 'n') + ".json";
    EXPECT_EQ(writeFileAtomically(dir, name, "whole\n"), "");
    EXPECT_EQ(contents(dir / name), "whole\n");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{name});
}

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
    // A picture without its per-image file ("lost-overlay.png") is an orphan of a failed write;
    // a file that only looks like a temporary is the user's.
    for (const char* name : {"report.json", "old-overlay.png", "old-profile-3.png", "kept-overlay.png", "user.png",
                             "lost-overlay.png", ".chromosome-analyze-123-4.tmp", ".budget.2024-12.tmp"})
        std::ofstream(dir / name) << "x";
    std::ofstream(dir / "notes.json") << "{\"mine\": true}\n";

    removeStaleOutputs(dir, {"kept"});
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{".budget.2024-12.tmp", "kept-overlay.png", "kept.json", "notes.json",
                                                      "user.png"}));
}

TEST(OutputFiles, PictureNamesLeadBackToTheirImage)
{
    struct Case {
        const char* file;
        std::optional<std::string> owner;
    };
    const Case cases[] = {{"cell-overlay.png", "cell"},        {"cell-2-profile-12.png", "cell-2"},
                          {"cell-profile-.png", std::nullopt}, {"cell.png", std::nullopt},
                          {"-overlay.png", std::nullopt},      {"cell-overlay.png.tmp", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(pictureOwner(c.file), c.owner);
    }
}
