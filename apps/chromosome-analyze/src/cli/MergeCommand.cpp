/*
 * Runs the merge subcommand from its arguments to its exit code. The two positional arguments
 * become paths, mergeRuns does the joining and calls reportDuplicate for duplicates, and the
 * outcome decides what is printed. Errors and duplicate notices go to stderr, so stdout carries
 * just the summary or the help text.
 */
#include "cli/MergeCommand.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Cli.hpp"
#include "output/OutputFiles.hpp"
#include "output/PathText.hpp"
#include "run/RunMerge.hpp"

namespace chromosome_analyze {

namespace {

constexpr int kMergedExitCode = 0;
// Differs from kUsageExitCode (2), so a script can tell a merge that failed from wrong arguments.
constexpr int kNotMergedExitCode = 1;

void reportDuplicate(const MergeDuplicate& duplicate)
{
    std::cerr << "chromosome-analyze: merge: " << utf8Text(duplicate.file) << " is in " << pathText(duplicate.kept)
              << " and " << pathText(duplicate.dropped) << "; kept the result of " << pathText(duplicate.kept) << "\n";
}

} // namespace

int mergeCommand(int argc, char** argv)
{
    std::filesystem::path outDir;
    std::vector<std::filesystem::path> runDirs;
    CLI::App app{"Joins the run folders of several finished runs (same settings, same version) into one run "
                 "folder. An image in several runs is kept once: its newest complete result.",
                 "chromosome-analyze merge"};
    app.add_option("out", outDir, "The merged run folder (created when missing)")->required();
    // Folders are checked while parsing, so a mistyped one ends as a usage error before mergeRuns
    // starts.
    app.add_option("runs", runDirs, "Run folders, each holding a finished report.json")
        ->required()
        ->check(CLI::ExistingDirectory);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // CallForHelp derives from ParseError, so it must be caught first; otherwise --help would
        // be reported as an error.
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "chromosome-analyze merge: " << error.what() << "\n\n" << app.help();
        return kUsageExitCode;
    }
    const MergeOutcome outcome = mergeRuns(outDir, runDirs, reportDuplicate);
    // An empty error text is what marks success.
    if (!outcome.error.empty()) {
        std::cerr << "chromosome-analyze: merge: " << outcome.error << "\n";
        return kNotMergedExitCode;
    }
    std::cout << summaryLine(outcome.summary) << "; " << outcome.duplicates << " duplicate(s) left out; report in "
              << pathText(outDir / kRunReportFile) << "\n";
    return kMergedExitCode;
}

} // namespace chromosome_analyze
