#pragma once

#include <pybind11/pybind11.h>

namespace chromosome_analysis_python {

/// Adds the Interpolation result constants, SmoothedAxis and smooth_axis to the module.
void bindInterpolation(pybind11::module_& module);

} // namespace chromosome_analysis_python
