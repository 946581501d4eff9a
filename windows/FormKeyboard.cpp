#include "windows/FormKeyboard.h"

#include "form/Keyboard.h"

#include <optional>

namespace windows {

namespace {

bool IsKeyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

std::optional<form::Key> KeyOf(const MSG& message)
{
    // Keys held with Ctrl or Alt are the system's and the controls' own.
    if (message.message != WM_KEYDOWN || IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU))
        return std::nullopt;
    switch (message.wParam) {
    case VK_TAB: return IsKeyDown(VK_SHIFT) ? form::Key::ShiftTab : form::Key::Tab;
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

std::optional<form::FocusedKind> KindOf(HWND control)
{
    const LRESULT code = SendMessageW(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_HASSETSEL)
        return form::FocusedKind::Field;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        return form::FocusedKind::Button;
    if (code & DLGC_BUTTON)
        return form::FocusedKind::CheckBox;
    return std::nullopt;
}

void MoveFocus(HWND form, HWND focus, bool previous)
{
    const HWND next = GetNextDlgTabItem(form, focus, previous);
    if (!next)
        return;
    // Entering a field with the keyboard selects its whole text.
    if (KindOf(next) == form::FocusedKind::Field)
        SendMessageW(next, EM_SETSEL, 0, -1);
    SetFocus(next);
}

} // namespace

bool TakeFormKey(const MSG& message, HWND form, const std::function<void(HWND field, int step)>& stepField)
{
    const std::optional<form::Key> key = KeyOf(message);
    const HWND focus = GetFocus();
    if (!key || !focus || !IsChild(form, focus))
        return false;
    const std::optional<form::FocusedKind> kind = KindOf(focus);
    if (!kind)
        return false;
    const form::KeyAction action = form::ActionFor(*key, *kind);
    // Bit 30: the key was down before, so this is a held key's repeat.
    if ((message.lParam & (1 << 30)) && !form::RepeatsWhileHeld(action))
        return true;
    switch (action) {
    case form::KeyAction::None:
        // A field's keys move its caret and type into it. Elsewhere the dialog manager would
        // act on some: it moves between buttons with the arrows, presses one with Enter.
        return *kind != form::FocusedKind::Field;
    case form::KeyAction::NextControl:
    case form::KeyAction::PreviousControl:
        // For Tab and Shift+Tab the dialog manager moves to the next or previous tab stop,
        // from the last to the first, and selects a field's text on its way. The arrows it
        // would turn into WM_NEXTDLGCTL, which a window that is no dialog ignores.
        if (*key == form::Key::Tab || *key == form::Key::ShiftTab)
            return false;
        MoveFocus(form, focus, action == form::KeyAction::PreviousControl);
        return true;
    case form::KeyAction::StepUp:
        stepField(focus, 1);
        return true;
    case form::KeyAction::StepDown:
        stepField(focus, -1);
        return true;
    case form::KeyAction::Toggle:
    case form::KeyAction::Click:
        // Not left to the dialog manager, which sends Enter to the form window as IDOK.
        SendMessageW(focus, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

} // namespace windows
