/*
 * Checks how input paths become a list of images and how each image gets a name for its output
 * files. The naming tests pass plain strings, and the files they name need not exist; the
 * expansion tests build small folders first. In both parts the result depends on the whole list or
 * folder, not on one path alone: names must differ from each other, and a picture may be left out
 * because of a file beside it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ScratchFolder.hpp"
#include "output/OutputFiles.hpp"
#include "output/PathText.hpp"
#include "run/Inputs.hpp"

using namespace chromosome_analyze;

TEST(OutputNames, SameStemInTwoFoldersDoesNotCollide)
{
    // Names are given in input order: the first "cell" keeps its stem and later ones get -2 and
    // -3. "report" becomes "report-2" although no other input uses it, so that stem is reserved.
    const std::vector<std::string> names =
        outputNames({"a/cell.png", "b/cell.tif", "c/other.png", "d/cell.jpg", "report.png"});
    EXPECT_EQ(names, (std::vector<std::string>{"cell", "cell-2", "other", "cell-3", "report-2"}));
}

TEST(OutputNames, GeneratedNameAlreadyTakenIsSkipped)
{
    // The third input would get "cell-2", but the first one holds that name by its own stem, so
    // counting goes on to 3.
    const std::vector<std::string> names = outputNames({"x/cell-2.png", "x/cell.png", "y/cell.png"});
    EXPECT_EQ(names, (std::vector<std::string>{"cell-2", "cell", "cell-3"}));
}

TEST(OutputNames, LongStemsAreShortenedOnlyWhereAnOutputWouldNotFit)
{
    constexpr std::size_t kLongestFile = 255;
    // The empty name measures what karyogramFile adds, so this stem gives a file name of exactly
    // 255 bytes, the longest allowed here.
    const std::string fits(kLongestFile - karyogramFile("").size(), 'a');
    // The two long stems differ only in their last characters, beyond any possible cut, so
    // shortening alone would make them equal.
    const std::string longA = std::string(290, 'a') + "-one";
    const std::string longB = std::string(290, 'a') + "-two";
    std::string accented;
    // Two bytes per character make 300 bytes, and a cut at an odd position would split one.
    for (int i = 0; i < 150; ++i)
        accented += "\xC3\xA9"; // é
    const std::vector<std::string> names = outputNames(
        {fits + ".png", longA + ".png", longB + ".png", "x/" + longA + ".png", accented + ".png", std::string(100, '\xFF') + ".png"});
    EXPECT_EQ(names[0], fits) << "a name that fits stays whole";
    for (std::size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(karyogramFile(names[i]).size(), kLongestFile);
        // The tail of a shortened name is "~" and eight more characters.
        EXPECT_EQ(names[i].size() - names[i].rfind('~'), 9U) << names[i];
    }
    EXPECT_EQ(names[1].substr(0, 200), longA.substr(0, 200));
    EXPECT_NE(names[1], names[2]);
    // The same long stem from another folder must still get a name of its own.
    EXPECT_NE(names[1], names[3]);
    const std::string accentedKept = names[4].substr(0, names[4].rfind('~'));
    EXPECT_EQ(utf8Text(accentedKept), accentedKept) << "no character is cut in two";
    // A byte that is not valid UTF-8 is written as the four characters \xFF, so the part before
    // "~" must be a multiple of 4 long.
    EXPECT_EQ(names[5].rfind('~') % 4, 0U) << "no \\xFF escape is cut";
}

TEST(Inputs, FolderGivesItsImagesSortedAndMissingPathsStay)
{
    const auto dir = scratchRoot() / "folder-inputs";
    std::filesystem::remove_all(dir);
    // A folder whose name ends in .png; it must not be listed as an image of the outer folder.
    std::filesystem::create_directories(dir / "nested.png");
    // The upper-case extension counts as an image, the text file does not.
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
    // The JSON beside a.png marks "a" as analysed, so a-overlay.png and a-profile-2.png are taken
    // for its outputs and left out. There is no b.json, so b-overlay.png remains an ordinary
    // input.
    std::ofstream(dir / "a.json") << "{\"run\":{\"id\":\"1\"}}\n";
    for (const char* name : {"a.png", "a-overlay.png", "a-profile-2.png", "b-overlay.png"})
        std::ofstream(dir / name) << "x";
    // The empty folder is also named directly and stays in the list as given, so that loading can
    // report it later.
    EXPECT_EQ(expandInputs({dir.string(), (dir / "empty.png").string()}),
              (std::vector<std::filesystem::path>{dir / "a.png", dir / "b-overlay.png", dir / "empty.png"}));
}
