/*
 * Words system errors for messages; only an ASCII capital is lowered, so other first characters
 * and empty texts stay as they are.
 */
#include "output/ErrorText.hpp"

namespace chromosome_analyze {

std::string errorText(const std::error_code& error)
{
    std::string text = error.message();
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string errorText(int number) { return errorText(std::error_code(number, std::generic_category())); }

} // namespace chromosome_analyze
