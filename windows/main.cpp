#include "windows/TForm1.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    windows::TForm1::PrepareProcess(instance);
    windows::TForm1 Form1(instance);
    Form1.Show(showCommand);

    // Everything, the drawing included, runs on this thread: the C runtime set its x87
    // precision to the 64 bits the exact evaluation needs, and threads made later start at 53.
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The form's own keys first: for a window that is no dialog the dialog manager turns
        // the arrows into WM_NEXTDLGCTL, which goes unanswered, and sends Enter to the form
        // window as IDOK. It does Tab and Shift+Tab as the form's keyboard table says.
        if (Form1.TakeNavigationKey(message) || IsDialogMessageW(Form1.Handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
