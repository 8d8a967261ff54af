#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "ScratchFolder.hpp"
#include "output/PathText.hpp"
#include "run/Inputs.hpp"
#include "run/Runner.hpp"

using namespace chromosome_analyze;

namespace {

// Runs `jobs` into `outDir` with an analyser that only records which images it was given and
// gives each a small grey picture (so that an overlay is drawn) and no chromosome.
std::set<std::string> analysedIn(const std::vector<ImageJob>& jobs, const std::filesystem::path& outDir, bool resume)
{
    std::set<std::string> analysed;
    std::mutex guard;
    RunSetup setup;
    setup.outDir = outDir;
    setup.resume = resume;
    setup.run = newRun(AnalysisSettings{}, {});
    setup.analyse = [&](const ImageJob& job, const AnalysisSettings&) {
        {
            const std::lock_guard<std::mutex> lock(guard);
            analysed.insert(job.outputName);
        }
        AnalysedImage image;
        image.result.file = pathText(job.image);
        image.result.outputName = job.outputName;
        image.result.width = 4;
        image.result.height = 3;
        image.grey = cv::Mat(3, 4, CV_8UC1, cv::Scalar(200));
        return image;
    };
    runJobs(jobs, AnalysisSettings{}, setup);
    return analysed;
}

std::vector<ImageJob> inputsNamed(const std::filesystem::path& dir, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        std::ofstream(dir / name) << name;
    return makeJobs(expandInputs({dir.string()}), {});
}

void replaceText(const std::filesystem::path& path, const std::string& from, const std::string& to)
{
    std::string text = contents(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << text;
}

} // namespace

TEST(Resume, WhatChangedFailedOrDoesNotValidateIsAnalysedAgain)
{
    const auto inputs = freshFolder("resume-inputs");
    const auto outDir = freshFolder("resume-out");
    const std::vector<ImageJob> jobs =
        inputsNamed(inputs, {"kept.png", "replaced.png", "edited.png", "huge.png", "unwritten.png"});
    // The overlay of "unwritten" cannot be written: a folder holds its name.
    std::filesystem::create_directory(outDir / "unwritten-overlay.png");
    ASSERT_EQ(analysedIn(jobs, outDir, false).size(), jobs.size());
    const nlohmann::json failed = readJson(outDir / "unwritten.json");
    EXPECT_FALSE(failed["error"].is_null());
    EXPECT_TRUE(failed["outputs"]["overlay"].is_null()); // never listed when not written
    std::filesystem::remove(outDir / "unwritten-overlay.png");

    // Another file moved into the place of an input, even an older one of the same size.
    std::ofstream(inputs / "other") << "replaced.png";
    std::filesystem::last_write_time(inputs / "other", std::filesystem::last_write_time(inputs / "replaced.png"));
    std::filesystem::rename(inputs / "other", inputs / "replaced.png");
    replaceText(outDir / "edited.json", "\"width\":4", "\"width\":\"4\"");
    replaceText(outDir / "huge.json", "\"height\":3", "\"height\":1e300");

    EXPECT_EQ(analysedIn(jobs, outDir, true), (std::set<std::string>{"edited", "huge", "replaced", "unwritten"}));
    EXPECT_TRUE(readJson(outDir / "unwritten.json")["error"].is_null());
    EXPECT_EQ(readJson(outDir / "unwritten.json")["outputs"]["overlay"], "unwritten-overlay.png");
    EXPECT_EQ(analysedIn(jobs, outDir, true), std::set<std::string>{});
}

TEST(Resume, NamesThatEscapeAlikeKeepTheirOwnResults)
{
    // "caf\xE9.png" in Latin-1 and a name holding the four characters \xE9 literally.
    const auto inputs = freshFolder("resume-names");
    const auto outDir = freshFolder("resume-names-out");
    const std::vector<ImageJob> jobs = inputsNamed(inputs, {"caf\xE9.png", "caf\\xE9.png"});
    ASSERT_EQ(jobs.size(), 2U);
    analysedIn(jobs, outDir, false);
    const nlohmann::json report = readJson(outDir / "report.json");
    EXPECT_NE(report["images"][0]["file"], report["images"][1]["file"]);
    EXPECT_NE(jobs[0].outputName, jobs[1].outputName);
    EXPECT_EQ(analysedIn(jobs, outDir, true), std::set<std::string>{});
}
