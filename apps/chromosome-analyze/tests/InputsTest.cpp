#include <gtest/gtest.h>

#include <fstream>

#include "ScratchFolder.hpp"
#include "run/Inputs.hpp"

using namespace chromosome_analyze;

TEST(OutputNames, SameStemInTwoFoldersDoesNotCollide)
{
    const std::vector<std::string> names =
        outputNames({"a/cell.png", "b/cell.tif", "c/other.png", "d/cell.jpg", "report.png"});
    EXPECT_EQ(names, (std::vector<std::string>{"cell", "cell-2", "other", "cell-3", "report-2"}));
}

TEST(OutputNames, GeneratedNameAlreadyTakenIsSkipped)
{
    const std::vector<std::string> names = outputNames({"x/cell-2.png", "x/cell.png", "y/cell.png"});
    EXPECT_EQ(names, (std::vector<std::string>{"cell-2", "cell", "cell-3"}));
}

TEST(Inputs, FolderGivesItsImagesSortedAndMissingPathsStay)
{
    const auto dir = scratchRoot() / "folder-inputs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "nested.png");
    for (const char* name : {"b.PNG", "a.tif", "notes.txt"})
        std::ofstream(dir / name) << "x";
    const auto images = expandInputs({dir.string(), "missing.png"});
    EXPECT_EQ(images, (std::vector<std::filesystem::path>{dir / "a.tif", dir / "b.PNG", "missing.png"}));
}

TEST(Inputs, OwnPicturesAreNotTakenAndAFolderWithoutImagesStays)
{
    const auto dir = scratchRoot() / "own-outputs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "empty.png");
    std::ofstream(dir / "a.json") << "{\"run\":{\"id\":\"1\"}}\n";
    for (const char* name : {"a.png", "a-overlay.png", "a-profile-2.png", "b-overlay.png"})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(expandInputs({dir.string(), (dir / "empty.png").string()}),
              (std::vector<std::filesystem::path>{dir / "a.png", dir / "b-overlay.png", dir / "empty.png"}));
}
