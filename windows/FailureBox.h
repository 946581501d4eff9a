#pragma once

#include <windows.h>

#include <exception>

namespace windows {

// Shows the failure in a modal stop box with an OK button, captioned with the program's name.
void ShowFailure(HWND owner, const std::exception& failure);

// Runs one event handler; a failure skips the rest of it and is shown, and the program goes on.
template <typename Handler>
void RunReportingFailure(HWND owner, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowFailure(owner, failure);
    }
}

} // namespace windows
