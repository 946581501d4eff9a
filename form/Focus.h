#pragma once

#include "form/FormLayout.h"

#include <string>
#include <string_view>
#include <vector>

// Where the keyboard focus starts and in which order it goes, and when the drawing area's
// description is told to assistive technologies again.
namespace form {

// The first control in tab order. It has the focus when the window opens, with its text selected.
const Control& StartFocus();

// A control's place in the focus order: a tab stop's own; a label or spin buttons take their
// buddy field's; -1 for the controls that have none.
int FocusPosition(const Control& control);

// Every control with a place in the focus order, in that order. At one place the label comes
// first, so that it names the field, then the field, then the field's spin buttons.
std::vector<const Control*> FocusOrder();

// The tab stop after a tab stop (step +1) or before it (step -1), from the last to the first
// and back.
const Control& TabStopBeside(const Control& stop, int step);

// The drawing area's description as last set. A front end sets and announces a description
// only when Update says it changed, so frames that only move the cart announce nothing.
class ShownDescription {
public:
    // Keeps the description; true when it differs from the one kept before.
    bool Update(std::string_view description);

private:
    std::string m_shown;
};

} // namespace form
