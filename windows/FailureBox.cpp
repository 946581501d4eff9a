#include "windows/FailureBox.h"

#include "form/ApplicationTitle.h"
#include "form/FailureReport.h"
#include "windows/WideText.h"

namespace windows {

void ShowFailure(HWND owner, const std::exception& failure)
{
    MessageBoxW(owner, Wide(form::FailureText(failure.what())).c_str(), Wide(form::ApplicationTitle).c_str(),
                MB_OK | MB_ICONSTOP);
}

} // namespace windows
