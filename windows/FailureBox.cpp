/*
 * Converts text and caption to wide strings that live until the modal box closes.
 */
#include "windows/FailureBox.h"

#include "form/ApplicationTitle.h"
#include "windows/WideText.h"

namespace windows {

void ShowFailure(HWND owner, std::string_view text)
{
    MessageBoxW(owner, Wide(text).c_str(), Wide(form::ApplicationTitle).c_str(), MB_OK | MB_ICONSTOP);
}

} // namespace windows
