#include "form/Keyboard.h"

#include <array>

namespace form {
namespace {

using enum KeyAction;

struct KeyRow {
    KeyAction Field;
    KeyAction CheckBox;
    KeyAction Button;
};

// One row per key, in the order of Key. Left and Right move between the check box and the
// buttons as in a group of buttons; in a field they move the caret.
constexpr std::array<KeyRow, 9> Table{{
    /* Tab      */ {NextControl, NextControl, NextControl},
    /* ShiftTab */ {PreviousControl, PreviousControl, PreviousControl},
    /* Left     */ {None, PreviousControl, PreviousControl},
    /* Right    */ {None, NextControl, NextControl},
    /* Up       */ {StepUp, None, None},
    /* Down     */ {StepDown, None, None},
    /* Space    */ {None, Toggle, Click},
    /* Enter    */ {None, None, Click},
    /* Escape   */ {None, None, None},
}};
static_assert(Table.size() == static_cast<std::size_t>(Key::Escape) + 1);

} // namespace

KeyAction ActionFor(Key key, FocusedKind focused)
{
    const KeyRow& row = Table[static_cast<std::size_t>(key)];
    switch (focused) {
    case FocusedKind::Field: return row.Field;
    case FocusedKind::CheckBox: return row.CheckBox;
    case FocusedKind::Button: return row.Button;
    }
    return None;
}

bool RepeatsWhileHeld(KeyAction action)
{
    return action != Toggle && action != Click;
}

} // namespace form
