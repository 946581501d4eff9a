#pragma once

#include "form/FailureReport.h"

#include <windows.h>

#include <exception>
#include <string_view>

namespace windows {

// Shows a failure, in the words the form gives it (UTF-8), in a modal stop box with an OK
// button, captioned with the program's name.
void ShowFailure(HWND owner, std::string_view text);

// Runs the window's own work outside the form's handlers, which report their failures
// themselves; a failure skips the rest of it and is shown, and the program goes on.
template <typename Work>
void RunReportingFailure(HWND owner, Work&& work)
{
    try {
        work();
    } catch (const std::exception& failure) {
        ShowFailure(owner, form::FailureText(failure.what()));
    }
}

} // namespace windows
