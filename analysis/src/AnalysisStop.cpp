#include "AnalysisStop.hpp"

namespace chromosome_analyze {

namespace {

thread_local const std::atomic<bool>* currentFlag = nullptr;

} // namespace

AnalysisStopScope::AnalysisStopScope(const std::atomic<bool>* flag) : previous(currentFlag) { currentFlag = flag; }

AnalysisStopScope::~AnalysisStopScope() { currentFlag = previous; }

void stopPoint()
{
    if (currentFlag != nullptr && currentFlag->load(std::memory_order_relaxed))
        throw AnalysisStopped{};
}

} // namespace chromosome_analyze
