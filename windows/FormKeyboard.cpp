#include "windows/FormKeyboard.h"

namespace windows {

namespace {

bool IsKeyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

std::optional<form::Key> FormKey(const MSG& message)
{
    // Keys held with Ctrl or Alt are the system's and the controls' own.
    if (message.message != WM_KEYDOWN || IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU))
        return std::nullopt;
    switch (message.wParam) {
    // Tab and Shift+Tab are the dialog manager's: it moves the focus to the tab stop the form
    // would, in the order of the windows, and selects a field's text on its way, keeping
    // Windows' own state as it goes (the keyboard cues, the look of a focused push button).
    case VK_LEFT: return form::Key::Left;
    case VK_RIGHT: return form::Key::Right;
    case VK_UP: return form::Key::Up;
    case VK_DOWN: return form::Key::Down;
    case VK_SPACE: return form::Key::Space;
    case VK_RETURN: return form::Key::Enter;
    case VK_ESCAPE: return form::Key::Escape;
    default: return std::nullopt;
    }
}

} // namespace windows
