#pragma once

#include <messaging/MessageQueue.hpp>
#include <pybind11/pybind11.h>

namespace chromosome_analysis_python {

/// Adds chromosome_analysis.Error, a ValueError subclass, to the module.
void addErrorType(pybind11::module_& module);

/// The queue's texts as {"errors": [...], "warnings": [...], "infos": [...]}.
pybind11::dict messagesToDict(const MessageQueue& messages);

/// Raises chromosome_analysis.Error for a negative library status: the error texts as its
/// message, `status` and `messages` (as messagesToDict gives them) as attributes.
[[noreturn]] void raiseLibraryError(int status, const MessageQueue& messages);

} // namespace chromosome_analysis_python
