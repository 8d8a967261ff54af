/*
 * Turns a JSON tree into Python objects by recursion. jsonToPython picks the conversion from the
 * value's type, and its object and array cases hand each child back to it, so the call depth
 * follows the nesting of the JSON.
 */
#include "JsonToPython.hpp"

#include <cmath>

namespace py = pybind11;

namespace chromosome_analysis_python {

namespace {

py::dict objectToPython(const nlohmann::ordered_json& object)
{
    py::dict dict;
    for (const auto& [key, value] : object.items())
        dict[py::str(key)] = jsonToPython(value);
    return dict;
}

py::list arrayToPython(const nlohmann::ordered_json& array)
{
    py::list list;
    for (const auto& value : array)
        list.append(jsonToPython(value));
    return list;
}

py::object floatToPython(double value) { return std::isfinite(value) ? py::object(py::float_(value)) : py::none(); }

} // namespace

py::object jsonToPython(const nlohmann::ordered_json& value)
{
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case Type::object:
        return objectToPython(value);
    case Type::array:
        return arrayToPython(value);
    case Type::string:
        return py::str(value.get_ref<const std::string&>());
    case Type::boolean:
        return py::bool_(value.get<bool>());
    case Type::number_integer:
        return py::int_(value.get<std::int64_t>());
    // Kept apart from the signed case: read as int64_t, a value above 9223372036854775807 would
    // come out negative.
    case Type::number_unsigned:
        return py::int_(value.get<std::uint64_t>());
    case Type::number_float:
        return floatToPython(value.get<double>());
    // Null lands here, as would the types without a case of their own.
    default:
        return py::none();
    }
}

} // namespace chromosome_analysis_python
