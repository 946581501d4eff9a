/*
 * Copies a failure's text and closes it with a full stop where needed.
 */
#include "form/FailureReport.h"

namespace form {

std::string FailureText(std::string_view what)
{
    std::string text(what);
    // Unsigned comparison puts UTF-8 bytes above '.'; "!" sorts below it and stays bare.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace form
