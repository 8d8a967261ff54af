#include <sstream>

#include <gtest/gtest.h>

#include "run/Console.hpp"

using namespace chromosome_analyze;

TEST(Console, FailuresAreLinesOfTheirOwn)
{
    std::ostringstream plain;
    Console withoutBar(plain, false);
    withoutBar.progress(1, 3);
    withoutBar.failure("a/cell.png", "cannot open: no such file or directory");
    EXPECT_EQ(plain.str(), "a/cell.png: cannot open: no such file or directory\n");
}

TEST(Console, AFailureClearsTheProgressBarFirst)
{
    std::ostringstream terminal;
    Console withBar(terminal, true);
    withBar.progress(1, 3);
    withBar.failure("b.png", "not an 8-bit image");
    withBar.progress(3, 3);
    const std::string shown = terminal.str();
    const std::size_t line = shown.find("b.png: not an 8-bit image\n");
    ASSERT_NE(line, std::string::npos);
    // The bar is overwritten with blanks and the line starts at the left edge.
    EXPECT_EQ(shown[line - 1], '\r');
    EXPECT_NE(shown.find("   \r"), std::string::npos);
    // The finished bar ends its own line.
    EXPECT_EQ(shown.substr(shown.size() - 11), "3/3 images\n");
}
