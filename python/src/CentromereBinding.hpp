#pragma once

#include <pybind11/pybind11.h>

namespace chromosome_analysis_python {

/// Adds the Centromere status constants, CentromereResult and locate_centromere to the module.
void bindCentromere(pybind11::module_& module);

} // namespace chromosome_analysis_python
