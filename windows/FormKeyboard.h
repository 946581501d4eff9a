#pragma once

#include <windows.h>

#include <functional>

namespace windows {

// The keyboard table's actions for a key pressed in the form, done with Windows' controls.
// The message loop asks before the dialog manager; true when the key was taken. stepField
// steps a field by +1 or -1 as its spin buttons do.
bool TakeFormKey(const MSG& message, HWND form, const std::function<void(HWND field, int step)>& stepField);

} // namespace windows
