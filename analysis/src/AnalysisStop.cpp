/*
 * Holds one stop flag per thread; a scope installs it and restores the previous one, and
 * stopPoint() throws once it is set.
 */
#include "AnalysisStop.hpp"

namespace chromosome_analyze {

namespace {

thread_local const std::atomic<bool>* currentFlag = nullptr;

} // namespace

AnalysisStopScope::AnalysisStopScope(const std::atomic<bool>* flag) : previous(currentFlag) { currentFlag = flag; }

AnalysisStopScope::~AnalysisStopScope() { currentFlag = previous; }

void stopPoint()
{
    if (stopAsked(currentFlag))
        throw AnalysisStopped{};
}

} // namespace chromosome_analyze
