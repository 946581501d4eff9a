/*
 * Works out the field's new text for one step, remembering the last position for when the text
 * gives none.
 */
#include "form/SpinButtons.h"

#include "fields/FieldReaders.h"

#include <algorithm>
#include <string>

namespace form {

SpinButtons::SpinButtons(fields::FieldRange range)
    : m_range(range)
    , m_position(range.Start)
{
}

std::optional<std::u16string> SpinButtons::Step(std::u16string_view fieldText, int direction)
{
    const std::optional<std::int32_t> typed = fields::ReadSpinPosition(fieldText);
    // Otherwise the last position stands: in a range of 1 to 10 at position 5, a field holding 99
    // steps up to 6.
    if (typed && *typed >= m_range.Min && *typed <= m_range.Max)
        m_position = *typed;
    const int stepped = std::clamp(m_position + (direction > 0 ? 1 : -1), m_range.Min, m_range.Max);
    // At the range's end the field keeps its text, even an unreadable one.
    if (stepped == m_position)
        return std::nullopt;
    m_position = stepped;
    std::u16string text;
    for (const char digit : std::to_string(m_position))
        text.push_back(static_cast<char16_t>(digit));
    return text;
}

} // namespace form
