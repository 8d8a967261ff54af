#pragma once

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

namespace chromosome_analysis_python {

/// The JSON value as the Python object json.loads gives for its text: dict (in the JSON's key
/// order), list, str, int, float, bool or None; a number that is not finite is None, as it is
/// in the text.
pybind11::object jsonToPython(const nlohmann::ordered_json& value);

} // namespace chromosome_analysis_python
