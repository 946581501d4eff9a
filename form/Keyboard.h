#pragma once

// The keyboard: what each key does to the form, by the kind of control that has the focus.
// Every front end follows this one table; a toolkit's own handling of a key counts where it
// does what the table says.
namespace form {

enum class Key { Tab, ShiftTab, Left, Right, Up, Down, Space, Enter, Escape };

// Spin buttons never hold the focus: they are worked with the mouse, the field keeps the focus.
enum class FocusedKind { Field, CheckBox, Button };

enum class KeyAction {
    None,            // the key does nothing to the form (a field's caret keys stay the toolkit's)
    NextControl,     // in tab order; a field entered this way has its text selected
    PreviousControl,
    StepUp,          // the field's spin buttons step
    StepDown,
    Toggle,          // the check box
    Click,           // the focused push button; no button is the window's default
};

KeyAction ActionFor(Key key, FocusedKind focused);

// A held key repeats its action, except a toggle or a click: one press, one of them.
bool RepeatsWhileHeld(KeyAction action);

} // namespace form
