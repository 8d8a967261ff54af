/*
 * Lets tests look at the result of every image after a run, by way of a callback that files each
 * one under its job's index, with the run's own outcome handed out through an optional pointer.
 */
#pragma once

#include <filesystem>
#include <vector>

#include "run/Runner.hpp"

// Runs `jobs` into `outDir` on two workers and returns their results in job order.
inline std::vector<chromosome_analyze::ImageResult> collectedRun(const std::vector<chromosome_analyze::ImageJob>& jobs,
                                                                 const chromosome_analyze::AnalysisSettings& settings,
                                                                 const std::filesystem::path& outDir,
                                                                 chromosome_analyze::RunOutcome* outcome = nullptr)
{
    // Sized before the run, so a job that finishes early can be stored at its index without moving
    // the others.
    std::vector<chromosome_analyze::ImageResult> results(jobs.size());
    chromosome_analyze::RunSetup setup;
    setup.outDir = outDir;
    setup.workers = 2;
    setup.run = chromosome_analyze::newRun(settings, {});
    setup.onResult = [&](std::size_t index, const chromosome_analyze::ImageResult& result) { results[index] = result; };
    const chromosome_analyze::RunOutcome done = runJobs(jobs, settings, setup);
    if (outcome != nullptr)
        *outcome = done;
    return results;
}
