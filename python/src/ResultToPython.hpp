#pragma once

#include <pybind11/pybind11.h>

#include <analysis/Analysis.hpp>

namespace chromosome_analysis_python {

/// The analysis of one image as the dict the program's per-image report entry reads as, without
/// the keys that name a run and its files ("run", "file", "outputs"): "width", "height", "error"
/// and "chromosomes", each chromosome with the report's keys; a number that is not finite is None.
pybind11::dict resultToPython(const chromosome_analyze::AnalysisResult& result);

} // namespace chromosome_analysis_python
