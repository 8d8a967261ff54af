/*
 * Checks how output files reach their names and how those names are recognised later. The
 * AtomicFile tests look at the folder before and after a commit, and list it to show that no
 * temporary stays behind. The rest covers the names of pictures and temporaries, from which a
 * cleanup tells whose file it sees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScratchFolder.hpp"
#include "output/OutputFiles.hpp"

using namespace chromosome_analyze;

TEST(AtomicFile, PlantedSymlinkIsReplacedNotFollowed)
{
    const auto dir = freshFolder("atomic-symlink");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next step.
    std::ofstream(dir / "victim") << "keep";
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_symlink(dir / "victim", dir / "out" / "a.json");
    EXPECT_EQ(writeFileAtomically(dir / "out", "a.json", "new\n"), "");
    // Writing through the link would have changed this file.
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
        // Never committed: when the block ends, neither b.json nor a temporary may remain.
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
    // 250 + 5 = 255 characters, the most Linux allows for a name, so a temporary name made by
    // lengthening this one would be refused.
    const std::string name = std::string(250, 'n') + ".json";
    EXPECT_EQ(writeFileAtomically(dir, name, "whole\n"), "");
    EXPECT_EQ(contents(dir / name), "whole\n");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{name});
}

TEST(OutputFiles, PictureNamesLeadBackToTheirImage)
{
    struct Case {
        const char* file;
        std::optional<std::string> owner;
    };
    // A profile picture needs a number and an owner needs at least one character. The bare ending
    // "-profiles" names a folder, so with ".png" added it has no owner.
    const Case cases[] = {{"cell-overlay.png", "cell"},        {"cell-2-profile-12.png", "cell-2"},
                          {"cell-profile-.png", std::nullopt}, {"cell.png", std::nullopt},
                          {"-overlay.png", std::nullopt},      {"cell-overlay.png.tmp", std::nullopt},
                          {"cell-profiles", "cell"},           {"cell-profiles.png", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(pictureOwner(c.file), c.owner);
    }
}

// Whatever leaves a temporary behind (an AtomicFile, a merge's hard link), cleanup knows it.
TEST(OutputFiles, TemporaryNamesAreNewAndRecognised)
{
    const std::string one = temporaryName();
    const std::string other = temporaryName();
    EXPECT_NE(one, other);
    EXPECT_TRUE(isTemporaryName(one)) << one;
    EXPECT_TRUE(isTemporaryName(other)) << other;
}
