/*
 * Shows an exception's message in a modal box, closed with a full stop where it lacks one.
 */
#include "FailureReport.h"

#include "WideText.h"

namespace windows {

std::wstring FailureMessageText(std::wstring what)
{
    // Compares character codes: "Disk full" gains a full stop, while a final '.' or '!' stays as
    // it is.
    if (!what.empty() && what.back() > L'.')
        what += L'.';
    return what;
}

void ShowFailure(HWND owner, const std::exception& failure)
{
    MessageBoxW(owner, FailureMessageText(Wide(failure.what())).c_str(), Wide(KANTROLLBAHN_TITLE).c_str(),
                MB_OK | MB_ICONSTOP);
}

} // namespace windows
