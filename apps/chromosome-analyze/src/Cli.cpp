/*
 * Turns the command line into run options, or into an exit code when there is nothing to run.
 * CLI11 writes the parsed values straight into the options through references, checking single
 * values on the way; rules that span several options are checked afterwards. Help and version
 * requests, parse errors and bad combinations each return early with an exit code, and the run
 * flag is set only once everything has passed.
 */
#include "Cli.hpp"

#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "Version.hpp"

namespace chromosome_analyze {

namespace {

constexpr int kMaxWindowPercent = 99;
constexpr int kMaxOffsetLimit = 1000;
// A peak beyond the longest cross-section would leave every sampled weight next to nothing.
constexpr double kMaxMeanMagnitude = kMaxOffsetLimit;
constexpr unsigned kMaxJobs = 1024;

// CLI11's own positive check prints the whole range of a double; this says it plainly.
CLI::Validator greaterThanZero()
{
    // CLI11 takes an empty string as success and any other text as the error message. std::stod
    // throws when the text does not start with a number or the number is out of range, and both
    // end up in the catch.
    return CLI::Validator(
        [](std::string& text) {
            try {
                return std::stod(text) > 0.0 ? std::string() : std::string("must be greater than 0");
            } catch (const std::exception&) {
                return std::string("must be a number");
            }
        },
        "> 0");
}

// Options are bound to the fields by reference, so settings must outlive the parse.
// capture_default_str reads each field at the time of the call, so the help shows the defaults
// that settings holds on entry.
void addSettingOptions(CLI::App& app, AnalysisSettings& settings)
{
    app.add_flag("--bright", settings.brightOnDark, "Chromosomes are bright on a dark background");
    app.add_option("--min-area", settings.minArea, "Smallest component kept as a chromosome, in pixels")
        ->check(greaterThanZero())
        ->capture_default_str();
    app.add_flag("--profiles", settings.profiles, "Also write a profile plot per chromosome");
    app.add_option("--window-percent", settings.windowPercent,
                   "Window removed around the first candidate before the second is searched, in percent of the axis")
        ->check(CLI::Range(0, kMaxWindowPercent))
        ->capture_default_str();
    app.add_option("--sigma", settings.gaussSigma, "Standard deviation of the cross-section weights, in pixels")
        ->check(greaterThanZero())
        ->capture_default_str();
    app.add_option("--mean", settings.gaussMean, "Offset from the axis where the weights peak, in pixels")
        ->check(CLI::Range(-kMaxMeanMagnitude, kMaxMeanMagnitude))
        ->capture_default_str();
    app.add_option("--max-offset", settings.maxOffset, "How far a cross-section reaches on each side, in pixels")
        ->check(CLI::Range(0, kMaxOffsetLimit))
        ->capture_default_str();
}

// Expects the default input to be filled in already. The first test also guards the second:
// front() is reached only with exactly one input.
std::string checkCombination(const RunOptions& options)
{
    if (!options.mask.empty() && options.inputs.size() != 1)
        return "--mask needs exactly one input image";
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // folder and is left for the image loader to report.
    std::error_code ignored;
    if (!options.mask.empty() && std::filesystem::is_directory(options.inputs.front(), ignored))
        return "--mask needs an input image, not a folder";
    return {};
}

// Prints the message and the full help to the error stream, leaving standard output free, and
// hands back the exit code for the caller to store.
int usageError(const CLI::App& app, const std::string& message)
{
    std::cerr << "chromosome-analyze: " << message << "\n\n" << app.help();
    return kUsageExitCode;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv, const std::string& samplePath)
{
    ParsedCommandLine parsed;
    RunOptions& options = parsed.options;
    CLI::App app{"Finds the centromere of every chromosome in grey images and writes a JSON report and pictures.",
                 "chromosome-analyze"};
    app.add_option("inputs", options.inputs, "Images or folders of images (default: the bundled sample)");
    CLI::Option* mask =
        app.add_option("--mask", options.mask, "Mask image (nonzero inside chromosomes) for the one input image")
            ->check(CLI::ExistingFile);
    // One mask cannot be combined with a folder of masks; giving both is a parse error.
    app.add_option("--masks", options.maskFolder, "Folder holding each input image's mask under the image's file name")
        ->check(CLI::ExistingDirectory)
        ->excludes(mask);
    app.add_option("--out", options.outDir, "Output folder")->capture_default_str();
    app.add_option("--jobs", options.jobs, "Images analysed at once (default: one per core)")
        ->check(CLI::Range(1U, kMaxJobs));
    addSettingOptions(app, options.settings);
    app.set_version_flag("--version", std::string("chromosome-analyze ") + kVersion);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        parsed.exitCode = app.exit(help);
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.exitCode = app.exit(version);
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.exitCode = usageError(app, error.what());
        return parsed;
    }
    // Done before the combination check, so that --mask without any input counts as one image, the
    // sample.
    if (options.inputs.empty())
        options.inputs.push_back(samplePath);
    const std::string problem = checkCombination(options);
    if (!problem.empty()) {
        parsed.exitCode = usageError(app, problem);
        return parsed;
    }
    parsed.run = true;
    return parsed;
}

} // namespace chromosome_analyze
