/*
 * Checks who may write into an output folder. A claim is made by constructing an
 * OutputFolderClaim, held for the object's lifetime and released with it; error() is empty when it
 * succeeded. The tests cover a second claim during the first, folders with various contents, and a
 * parent without write permission, comparing whole messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ScratchFolder.hpp"
#include "output/OutputFolderClaim.hpp"

using namespace chromosome_analyze;

TEST(OutputFolderClaim, SecondRunIsRefusedWhileTheFirstHoldsTheFolder)
{
    // The folder does not exist yet, so the first claim has to create it along with the marker.
    const auto outDir = freshFolder("claimed") / "out";
    {
        const OutputFolderClaim first(outDir);
        ASSERT_EQ(first.error(), "");
        EXPECT_TRUE(std::filesystem::is_regular_file(outDir / kOutputMarkerFile));
        const OutputFolderClaim second(outDir);
        EXPECT_EQ(second.error(), "another run is writing into the output folder " + outDir.string() +
                                      "; wait for it to finish or choose another --out");
    }
    EXPECT_EQ(OutputFolderClaim(outDir).error(), ""); // released with the first
}

TEST(OutputFolderClaim, OnlyAnEmptyOrOwnFolderIsTaken)
{
    const auto root = freshFolder("claims");
    std::filesystem::create_directories(root / "inputs");
    std::ofstream(root / "inputs" / "cell.png") << "x";
    std::ofstream(root / "inputs" / "cell.json") << "{\"mine\": true}\n";
    std::filesystem::create_directories(root / "earlier");
    // A report of this shape marks the folder as the program's own, though it has no marker file.
    std::ofstream(root / "earlier" / "report.json") << "{\"run\":{\"id\":\"1\"},\n\"images\":[]}\n";
    std::filesystem::create_directories(root / "empty");
    std::ofstream(root / "file") << "x";
    std::filesystem::create_directories(root / "bad-marker");
    // The link's target exists and is a regular file, so the refusal is due to the marker being a
    // link.
    std::filesystem::create_symlink(root / "file", root / "bad-marker" / kOutputMarkerFile);
    struct Case {
        const char* folder;
        // A std::string, since the messages contain paths known only at run time.
        std::string error;
    };
    const Case cases[] = {
        {"inputs", "the output folder " + (root / "inputs").string() +
                       " holds files this program did not write; give a new or empty folder to --out"},
        {"earlier", ""},
        {"empty", ""},
        {"new/sub", ""},
        {"file/sub", "cannot create the output folder " + (root / "file/sub").string() + ": not a directory"},
        {"bad-marker", "the output folder " + (root / "bad-marker").string() + " has a broken marker " +
                           (root / "bad-marker" / kOutputMarkerFile).string() +
                           ": too many levels of symbolic links; remove it or choose another --out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The claim is a temporary and ends with the statement, so no case holds a folder during
        // the next.
        EXPECT_EQ(OutputFolderClaim(root / c.folder).error(), c.error);
    }
    // A refused folder keeps its contents.
    EXPECT_EQ(contents(root / "inputs" / "cell.json"), "{\"mine\": true}\n");
}

TEST(OutputFolderClaim, ReadOnlyParentSaysPermissionDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const auto root = freshFolder("read-only");
    // Read and execute let the folder be listed and entered, but nothing can be created in it.
    std::filesystem::permissions(root, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string error = OutputFolderClaim(root / "sub").error();
    // Restored before the check, so that the folder can be removed again whatever the outcome.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    EXPECT_EQ(error, "cannot create the output folder " + (root / "sub").string() + ": permission denied");
}
