// The Windows program's own parts, under Wine in an X server: the message box that a failing
// handler shows, reached through a timer that cannot start, and the window size that
// WM_GETDPISCALEDSIZE answers.

#include "form/ApplicationTitle.h"
#include "form/FormLayout.h"
#include "form/TimerSwitch.h"
#include "windows/FormControls.h"
#include "windows/TForm1.h"
#include "windows/WideText.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

int Failures = 0;

void Expect(bool condition, const std::string& what)
{
    std::printf("%s: %s\n", condition ? "ok" : "FAIL", what.c_str());
    if (!condition)
        ++Failures;
}

// A tick source that cannot start: StartTicks throws the text it was given.
class FailingTimer final : public form::TimerSwitch {
public:
    explicit FailingTimer(std::string what)
        : m_what(std::move(what))
    {
    }

protected:
    void StartTicks() override { throw std::runtime_error(m_what); }
    void StopTicks() override {}

private:
    std::string m_what;
};

// The message box as the test found it while it was open; the test closes it with OK.
struct ShownBox {
    bool Found = false;
    std::wstring Caption;
    std::wstring Text;
    HWND Owner = nullptr;
};

ShownBox Shown;

BOOL CALLBACK KeepText(HWND control, LPARAM)
{
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    // The message is the static control with text; the icon's static has none.
    if (std::wstring(className) == L"Static" && GetWindowTextLengthW(control) > 0)
        Shown.Text = windows::WindowText(control);
    return TRUE;
}

BOOL CALLBACK CloseBox(HWND window, LPARAM)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    Shown.Found = true;
    Shown.Caption = windows::WindowText(window);
    Shown.Owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, KeepText, 0);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// Runs in the message box's own message loop.
void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (!Shown.Found)
        EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

// Clicks the button and says which message box it showed, if any.
ShownBox Click(HWND button)
{
    Shown = {};
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, LookForBox);
    SendMessageW(button, BM_CLICK, 0, 0);
    KillTimer(nullptr, timer);
    return Shown;
}

void CheckFailureBox(HINSTANCE instance)
{
    const struct {
        std::string Thrown;
        std::wstring Shown;
    } cases[] = {
        {std::string(form::NotEnoughTimersMessage), L"Not enough timers available."},
        {"Kein Zeitgeber frei für „Simulation“", L"Kein Zeitgeber frei für „Simulation“."},
        {"Keine Zeitgeber (0)...", L"Keine Zeitgeber (0)..."},
    };
    for (const auto& failure : cases) {
        {
            windows::TForm1 form(instance, [&failure](HWND, UINT_PTR) {
                return std::make_unique<FailingTimer>(failure.Thrown);
            });
            form.Show(SW_SHOWNOACTIVATE);
            const std::string what = "\"" + failure.Thrown + "\"";
            const ShownBox box = Click(form.Button1);
            Expect(box.Found && box.Text == failure.Shown,
                   "a start that throws " + what + " shows \"" + windows::Utf8(box.Text) + "\"");
            Expect(box.Caption == windows::Wide(form::ApplicationTitle) && box.Owner == form.Handle(),
                   "the box is captioned \"" + windows::Utf8(box.Caption) + "\" and belongs to the window");
            // The switch holds, the rest of the handler was skipped, and the program goes on.
            Expect(windows::WindowText(form.Button1) == windows::Wide(form::StoppedCaption)
                       && form.Timer1->IsEnabled(),
                   "after " + what + " the button still reads " + std::string(form::StoppedCaption));
            const ShownBox stop = Click(form.Button1);
            Expect(!stop.Found && !form.Timer1->IsEnabled(), "the next click stops it without a message");
        }
        // The window's end asked the message loop to end; the next window's box must not see it.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

void CheckDpiScaledSize(HINSTANCE instance)
{
    const struct {
        UINT Dpi;
        SIZE Client;
    } cases[] = {
        {96, {1006, 560}},
        {120, {1258, 700}},
        {144, {1509, 840}},
        {192, {2012, 1120}},
    };
    for (const auto& at : cases) {
        const SIZE size = windows::FormWindowSize(at.Dpi);
        RECT frame{};
        AdjustWindowRectExForDpi(&frame, windows::FormStyle, FALSE, windows::FormExStyle, at.Dpi);
        const SIZE client{size.cx - (frame.right - frame.left), size.cy - (frame.bottom - frame.top)};
        Expect(client.cx == at.Client.cx && client.cy == at.Client.cy,
               "at " + std::to_string(at.Dpi) + " dpi the window's client area is " + std::to_string(client.cx) + "x"
                   + std::to_string(client.cy));
    }
    // At the density it opens with, the answer is the size it opened at.
    windows::TForm1 form(instance);
    RECT opened{};
    GetWindowRect(form.Handle(), &opened);
    const SIZE answer = windows::FormWindowSize(GetDpiForWindow(form.Handle()));
    Expect(answer.cx == opened.right - opened.left && answer.cy == opened.bottom - opened.top,
           "at the density it opens with, the answer is the window's size");
}

} // namespace

int main()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    windows::TForm1::PrepareProcess(instance);
    CheckFailureBox(instance);
    CheckDpiScaledSize(instance);
    return Failures == 0 ? 0 : 1;
}
