#pragma once

#include "fields/FieldRanges.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Every way a field's text becomes a value. Front ends hand over the text as UTF-16 code units.
namespace fields {

// The size value field's text, clamped to its range.
std::int32_t ReadSizeValue(std::u16string_view text);

// The corner count field's text, clamped to its range.
std::int32_t ReadCornerCount(std::u16string_view text);

// Pixels per tick for the speed field's text: its value clamped to its range, in tenths.
double ReadSpeed(std::u16string_view text);

// The number spin buttons step from: the whole text as a signed decimal 32-bit number, with
// white space around it and an optional sign; nothing when the text is anything else.
std::optional<std::int32_t> ReadSpinPosition(std::u16string_view text);

} // namespace fields
