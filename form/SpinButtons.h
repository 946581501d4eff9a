#pragma once

#include "fields/FieldRanges.h"

#include <optional>
#include <string>
#include <string_view>

// What spin buttons bound to a field do: a click on either button, an Up or Down arrow key in
// the field, and every repeat of a held button is one step of 1 between the range's ends,
// without wrapping. A step starts from the field's number when it is a whole number within
// the range, else from the last position; a new position is written into the field.
namespace form {

class SpinButtons {
public:
    explicit SpinButtons(fields::FieldRange range);

    int Position() const { return m_position; }

    // One step up (direction > 0) or down (direction < 0) from the field's text. Returns the
    // field's new text, or nothing when the position stays at the range's end.
    std::optional<std::u16string> Step(std::u16string_view fieldText, int direction);

private:
    fields::FieldRange m_range;
    int m_position;
};

} // namespace form
