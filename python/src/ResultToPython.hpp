#pragma once

#include <pybind11/pybind11.h>

#include <analysis/Analysis.hpp>

namespace chromosome_analysis_python {

/// The analysis of one image as the dict the program's per-image report entry reads as, without
/// the keys that name a run and its files ("run", "file", "outputs"): "width", "height", "error",
/// "chromosomes", each with the report's keys, and "karyotype"; a number that is not finite is
/// None. With `straightenedImages` each "straightened" object also holds its picture as "image".
pybind11::dict resultToPython(const chromosome_analyze::AnalysisResult& result, bool straightenedImages);

} // namespace chromosome_analysis_python
