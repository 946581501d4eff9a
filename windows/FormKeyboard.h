#pragma once

#include "form/Keyboard.h"

#include <windows.h>

#include <optional>

namespace windows {

// The form's key for a key pressed; nothing for the keys the form leaves to Windows.
std::optional<form::Key> FormKey(const MSG& message);

} // namespace windows
