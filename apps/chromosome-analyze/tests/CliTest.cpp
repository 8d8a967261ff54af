/*
 * Checks which command lines are accepted and which exit code a refused one gives, by passing
 * argument lists to parseCommandLine in the form main would receive them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cli/Cli.hpp"

using namespace chromosome_analyze;

namespace {

ParsedCommandLine parse(std::vector<std::string> arguments)
{
    // The program name takes the first place, as in main. It has to go in before the pointers are
    // collected, because inserting moves the strings.
    arguments.insert(arguments.begin(), "chromosome-analyze");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), "sample.png");
}

} // namespace

TEST(Cli, SettingsOutsideTheirMeaningfulRangeAreRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        bool runs;
    };
    // A sigma must be finite and in range: 1e308 is finite yet refused. The mean may not exceed
    // the maximum offset in size, so -12 fails alone but passes with an offset of 12, and 20 with
    // 20 shows that the limit itself is allowed. 5000000000 does not fit into 32 bits.
    const Case cases[] = {
        {{"--sigma", "inf"}, false},
        {{"--sigma", "1e308"}, false},
        {{"--sigma", "nan"}, false},
        {{"--sigma", "0.1"}, false},
        {{"--sigma", "0.5"}, true},
        {{"--sigma", "1000"}, true},
        {{"--sigma", "6x"}, false},
        {{"--mean", "nan"}, false},
        {{"--mean", "-inf"}, false},
        {{"--mean", "500"}, false},
        {{"--mean", "-12"}, false},
        {{"--mean", "-12", "--max-offset", "12"}, true},
        {{"--mean", "13", "--max-offset", "12"}, false},
        {{"--mean", "20", "--max-offset", "20"}, true},
        {{"--max-pixels", "0"}, false},
        {{"--max-pixels", "5000000000"}, true},
        {{"--min-area", "0"}, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        SCOPED_TRACE(line);
        const ParsedCommandLine parsed = parse(c.arguments);
        EXPECT_EQ(parsed.run, c.runs);
        EXPECT_EQ(parsed.exitCode, c.runs ? 0 : kUsageExitCode);
    }
}

TEST(Cli, PolarityIsReadFromEachImageUnlessForced)
{
    const struct {
        std::vector<std::string> arguments;
        Polarity polarity;
    } cases[] = {{{}, Polarity::Automatic}, {{"--bright"}, Polarity::Bright}, {{"--dark"}, Polarity::Dark}};
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = parse(c.arguments);
        // Stops here on a refused line, whose options would say nothing about the flag.
        ASSERT_TRUE(parsed.run);
        EXPECT_EQ(parsed.options.settings.polarity, c.polarity);
    }
    // The flags contradict each other, so giving both is a usage error and neither wins.
    const ParsedCommandLine both = parse({"--bright", "--dark"});
    EXPECT_FALSE(both.run);
    EXPECT_EQ(both.exitCode, kUsageExitCode);
}
