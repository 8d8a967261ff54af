/*
 * Turns a negative library status into a Python exception. addErrorType must run before
 * raiseLibraryError, because they share errorType, which is null until then. The raise path builds
 * an instance of that type, hangs the status and the queue's texts on it, and hands it to pybind11
 * as a C++ exception.
 */
#include "LibraryError.hpp"

#include <string>

namespace py = pybind11;

namespace chromosome_analysis_python {

namespace {

// Created once when the module is imported and kept for the life of the interpreter.
PyObject* errorType = nullptr;

constexpr const char* kErrorDoc =
    "A library call failed: its negative status is in `status`, its texts in `messages`\n"
    "({\"errors\": [...], \"warnings\": [...], \"infos\": [...]}); the message is the error text.";

py::list listOf(const std::deque<std::string>& texts)
{
    py::list list;
    for (const std::string& text : texts)
        list.append(text);
    return list;
}

// Errors "a" and "b" read "a; b"; without an error text, status -3 reads "failed with status -3".
std::string errorText(int status, const MessageQueue& messages)
{
    std::string text;
    for (const std::string& error : messages.getErrors())
        text += (text.empty() ? "" : "; ") + error;
    return text.empty() ? "failed with status " + std::to_string(status) : text;
}

} // namespace

void addErrorType(py::module_& module)
{
    errorType = PyErr_NewExceptionWithDoc("chromosome_analysis.Error", kErrorDoc, PyExc_ValueError, nullptr);
    if (errorType == nullptr)
        throw py::error_already_set();
    module.add_object("Error", py::handle(errorType));
}

py::dict messagesToDict(const MessageQueue& messages)
{
    py::dict dict;
    dict["errors"] = listOf(messages.getErrors());
    dict["warnings"] = listOf(messages.getWarnings());
    dict["infos"] = listOf(messages.getInfos());
    return dict;
}

void raiseLibraryError(int status, const MessageQueue& messages)
{
    py::object error = py::handle(errorType)(errorText(status, messages));
    error.attr("status") = status;
    error.attr("messages") = messagesToDict(messages);
    PyErr_SetObject(errorType, error.ptr());
    // error_already_set takes over Python's current error, so PyErr_SetObject has to come first.
    throw py::error_already_set();
}

} // namespace chromosome_analysis_python
