#pragma once

#include <initializer_list>

#include <pybind11/pybind11.h>

namespace chromosome_analysis_python {

/// One of a library's result codes and the name Python gives it.
struct NamedStatus {
    const char* name;
    int value;
};

/// Binds the empty marker type `Marker` as the class `name` of `module`, documented by `doc`,
/// with each of `statuses` as a class attribute; the class cannot be created.
template <typename Marker>
void bindStatusTable(pybind11::module_& module, const char* name, const char* doc,
                     std::initializer_list<NamedStatus> statuses)
{
    pybind11::class_<Marker> table(module, name, doc);
    for (const NamedStatus& status : statuses)
        table.attr(status.name) = status.value;
}

} // namespace chromosome_analysis_python
