#pragma once

#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// Thrown by stopPoint() once the stop flag of the analysis on this thread is set; the
/// analysis' entry catches it, so it never leaves the analysis.
struct AnalysisStopped {};

/// Makes `flag` (may be null: never stopped) the stop flag of the analysis this thread runs for
/// as long as the scope lives.
class AnalysisStopScope {
public:
    explicit AnalysisStopScope(const std::atomic<bool>* flag);
    ~AnalysisStopScope();
    AnalysisStopScope(const AnalysisStopScope&) = delete;
    AnalysisStopScope& operator=(const AnalysisStopScope&) = delete;

private:
    const std::atomic<bool>* previous;
};

/// Throws AnalysisStopped when this thread's stop flag is set. Called between the stages and in
/// every loop whose rounds grow with the image, so that a stop is honoured at once on any image.
void stopPoint();

} // namespace chromosome_analyze
