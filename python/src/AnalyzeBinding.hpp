#pragma once

#include <pybind11/pybind11.h>

namespace chromosome_analysis_python {

/// Adds analyze, the program's analysis of one image, to the module.
void bindAnalyze(pybind11::module_& module);

} // namespace chromosome_analysis_python
