#pragma once

#include <string>
#include <system_error>

namespace chromosome_analyze {

/// A system error's message as the program's messages put it, first letter small: "permission denied".
std::string errorText(const std::error_code& error);

/// The message of the errno value `number`, as above.
std::string errorText(int number);

} // namespace chromosome_analyze
