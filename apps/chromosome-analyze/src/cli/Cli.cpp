/*
 * Defines the command line and turns it into run options or an exit code. The options are
 * registered in four groups bound directly to the fields of the result, so parsing fills them in
 * place. The parser checks each value on its own; rules that span several options are checked
 * afterwards, once the default input has been filled in. A caller may start the run only when
 * `run` is set; otherwise `exitCode` holds the outcome and the message has already been printed.
 */
#include "cli/Cli.hpp"

#include <cmath>
#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "Version.hpp"

namespace chromosome_analyze {

namespace {

// Unsigned like the 1U it is paired with, because both bounds of CLI::Range must have one type.
constexpr unsigned kMaxJobs = 1024;

// A number in [low, high]; CLI11's own checks print the whole range of a double and let
// "inf" and "nan" through.
CLI::Validator finiteRange(double low, double high)
{
    const std::string range = "from " + CLI::detail::to_string(low) + " to " + CLI::detail::to_string(high);
    // An empty string from a validator means the value is accepted; any other string is the error
    // text. The range text is captured by value, because the validator outlives this call.
    return CLI::Validator(
        [low, high, range](std::string& text) {
            double value = 0.0;
            try {
                std::size_t used = 0;
                value = std::stod(text, &used);
                // stod stops at the first character it cannot use: "6px" parses as 6 with `used`
                // at 1 of 3, and is refused here.
                if (used != text.size())
                    return std::string("must be a number");
            } catch (const std::exception&) {
                // stod throws for text without a number and also for one too large for a double,
                // such as "1e999".
                return std::string("must be a number");
            }
            // stod accepts "inf" and "nan", so they have to be caught after parsing.
            if (!std::isfinite(value))
                return std::string("must be a finite number");
            return value >= low && value <= high ? std::string() : "must be " + range;
        },
        "[" + range + "]");
}

// Checks the lower bound only. Text that is not a number and a number beyond long long both throw
// in stoll and share one message.
CLI::Validator atLeastOne()
{
    return CLI::Validator(
        [](std::string& text) {
            try {
                return std::stoll(text) >= 1 ? std::string() : std::string("must be at least 1");
            } catch (const std::exception&) {
                return std::string("must be a whole number");
            }
        },
        ">= 1");
}

// Help headings. Options given the same group text are listed together, so each heading is spelled
// once, here.
constexpr const char* kInputGroup = "Input";
constexpr const char* kAnalysisGroup = "Analysis";
constexpr const char* kOutputGroup = "Output";
constexpr const char* kRunGroup = "Run";

// A raw string, so its line breaks and column spacing are part of the text. Keep it in step with
// the options and exit codes it describes.
constexpr const char* kEpilogue = R"(
Polarity:
  Whether the chromosomes are dark on light (brightfield: Giemsa, G-band) or bright on dark
  (fluorescence: DAPI, Q-band, FISH) is read from each image: from a given mask, else from the
  grey levels along the image's border. Each image's entry in the report gives "polarity" and
  "polarity_decided_by". --bright or --dark forces it for every image.

Outputs, in --out:
  report.json            the whole run: its settings, every image's entry, the summary
  NAME.json              one image's entry, on one line
  NAME-overlay.png       the image with each chromosome's outline, axis, centromere and label
  NAME-karyogram.png     the image's located chromosomes straightened and grouped (a spread)
  NAME-profiles/ID.png   with --profiles: the search's profiles along chromosome ID's axis
  chromosomes.csv        one row per chromosome of the run
  report.html            one page to look through the run: open it in a browser
  An image that fails is named on stderr with its reason ("FILE: reason") and in the report.
  The folders of runs split over machines join with: chromosome-analyze merge OUT RUN...

Exit codes:
  0         every image and every chromosome was analysed
  3         some images or chromosomes failed, at least one chromosome was analysed
  1         no chromosome could be analysed, or --out or report.json cannot be written
  2         wrong arguments
  130, 143  stopped by SIGINT or SIGTERM; report.json was still written)";

void addInputOptions(CLI::App& app, RunOptions& options)
{
    app.add_option("inputs", options.inputs, "Images or folders of images (default: the bundled sample)")
        ->group(kInputGroup);
    // The option is kept in a variable because `excludes` below needs it: giving both --mask and
    // --masks is a parse error.
    CLI::Option* mask =
        app.add_option("--mask", options.mask, "Mask image (nonzero inside chromosomes) for the one input image")
            ->check(CLI::ExistingFile)
            ->group(kInputGroup);
    app.add_option("--masks", options.maskFolder, "Folder holding each input image's mask under the image's file name")
        ->check(CLI::ExistingDirectory)
        ->excludes(mask)
        ->group(kInputGroup);
    app.add_option("--max-pixels", options.settings.maxPixels, "Larger images are refused before they are decoded")
        ->check(atLeastOne())
        ->capture_default_str()
        ->group(kInputGroup);
}

void addAnalysisOptions(CLI::App& app, AnalysisSettings& settings)
{
    // A callback runs only when its flag is given, so with neither flag the polarity keeps its
    // initial value. The lambdas hold a reference to `settings`, which must outlive parsing.
    CLI::Option* bright = app.add_flag_callback(
                                 "--bright", [&settings] { settings.polarity = Polarity::Bright; },
                                 "Chromosomes are bright on a dark background (default: read from each image)")
                              ->group(kAnalysisGroup);
    app.add_flag_callback(
           "--dark", [&settings] { settings.polarity = Polarity::Dark; },
           "Chromosomes are dark on a light background (default: read from each image)")
        ->excludes(bright)
        ->group(kAnalysisGroup);
    app.add_option("--min-area", settings.minArea, "Smallest component kept as a chromosome, in pixels")
        ->check(atLeastOne())
        ->capture_default_str()
        ->group(kAnalysisGroup);
    app.add_option("--window-percent", settings.windowPercent,
                   "Window removed around the first candidate before the second is searched, in percent of the axis")
        ->check(CLI::Range(0, kMaxWindowPercent))
        ->capture_default_str()
        ->group(kAnalysisGroup);
    // No default is captured for the help here or for --max-offset: without a value they are
    // fitted to each chromosome, as the description says.
    app.add_option("--sigma", settings.gaussSigma,
                   "Standard deviation of the cross-section weights, in pixels (default: from each chromosome's width)")
        ->check(finiteRange(kMinSigma, kMaxSigma))
        ->group(kAnalysisGroup);
    app.add_option("--mean", settings.gaussMean,
                   "Offset from the axis where the weights peak, in pixels (needs --max-offset, at most it either way)")
        ->check(finiteRange(-kMaxOffsetLimit, kMaxOffsetLimit))
        ->capture_default_str()
        ->group(kAnalysisGroup);
    app.add_option("--max-offset", settings.maxOffset,
                   "How far a cross-section reaches on each side, in pixels (default: from each chromosome's width)")
        ->check(CLI::Range(0, kMaxOffsetLimit))
        ->group(kAnalysisGroup);
}

void addOutputOptions(CLI::App& app, RunOptions& options)
{
    app.add_option("--out", options.outDir, "Output folder")->capture_default_str()->group(kOutputGroup);
    app.add_flag("--profiles", options.settings.profiles, "Also write a profile plot per chromosome")
        ->group(kOutputGroup);
    // The leading "!" makes the flag store false when given; without it the field keeps its own
    // default.
    app.add_flag("!--no-overlay", options.settings.overlay, "Write no overlay pictures")->group(kOutputGroup);
    app.add_flag("!--no-karyogram", options.settings.karyogram, "Write no karyogram sheets")->group(kOutputGroup);
}

void addRunOptions(CLI::App& app, RunOptions& options)
{
    app.add_option("--jobs", options.jobs, "Images analysed at once (default: one per core)")
        ->check(CLI::Range(1U, kMaxJobs))
        ->group(kRunGroup);
    app.add_flag("--resume", options.resume,
                 "Continue the run in --out: keep each image whose per-image file is whole, analyse the rest")
        ->group(kRunGroup);
    app.add_flag("--quiet", options.quiet, "Show only the images that failed: no progress bar, no summary")
        ->group(kRunGroup);
    app.set_help_flag("-h,--help", "Print this help and exit")->group(kRunGroup);
    app.set_version_flag("--version", std::string("chromosome-analyze ") + kVersion)->group(kRunGroup);
}

// Returns the first broken rule as a message, or an empty string. It must run after the default
// input is added, so that --mask without any input applies to the sample image.
std::string checkCombination(const RunOptions& options)
{
    const AnalysisSettings& settings = options.settings;
    // Beyond the cross-section's reach the weights only rise or fall across it. A reach fitted
    // to each chromosome is not known here, so a peak off the axis needs a reach that is.
    if (settings.gaussMean != 0.0 && !settings.maxOffset)
        return "--mean other than 0 needs --max-offset";
    // The limit itself is allowed: with --max-offset 12 a mean of -12 passes and 12.5 is refused.
    if (settings.maxOffset && std::abs(settings.gaussMean) > *settings.maxOffset)
        return "--mean must lie within --max-offset (" + std::to_string(*settings.maxOffset) + ") of the axis";
    if (!options.mask.empty() && options.inputs.size() != 1)
        return "--mask needs exactly one input image";
    std::error_code ignored;
    // front() is valid because the check above leaves exactly one input. A path that cannot be
    // examined counts as no folder and is let through here.
    if (!options.mask.empty() && std::filesystem::is_directory(options.inputs.front(), ignored))
        return "--mask needs an input image, not a folder";
    return {};
}

// The message and the full help go to stderr, which keeps stdout free of them.
int usageError(const CLI::App& app, const std::string& message)
{
    std::cerr << "chromosome-analyze: " << message << "\n\n" << app.help();
    return kUsageExitCode;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv, const std::string& samplePath)
{
    ParsedCommandLine parsed;
    // The parser writes through references to these fields, so `parsed` is declared before `app`
    // and outlives it.
    RunOptions& options = parsed.options;
    CLI::App app{"Finds the centromere of every chromosome in grey images and writes a JSON report and pictures.",
                 "chromosome-analyze"};
    addInputOptions(app, options);
    addAnalysisOptions(app, options.settings);
    addOutputOptions(app, options);
    addRunOptions(app, options);
    app.footer(kEpilogue);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // exit prints the help text and returns 0, as asking for help is not an error.
        parsed.exitCode = app.exit(help);
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.exitCode = app.exit(version);
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.exitCode = usageError(app, error.what());
        return parsed;
    }
    if (options.inputs.empty())
        options.inputs.push_back(samplePath);
    const std::string problem = checkCombination(options);
    if (!problem.empty()) {
        parsed.exitCode = usageError(app, problem);
        return parsed;
    }
    // Set on this path alone, after every check has passed.
    parsed.run = true;
    return parsed;
}

} // namespace chromosome_analyze
