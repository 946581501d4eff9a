#pragma once

#include <cstdint>
#include <string_view>

// Reads a field's text as a whole number and clamps it to [lo, hi]; never fails and never
// reports. Leading spaces are skipped; then an optional sign and decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Reading stops at the first code
// unit that does not fit and keeps what it has read; the minus sign counts only when the
// reading ran to the end of the text.
std::int32_t ReadBounded(std::u16string_view text, std::int32_t lo, std::int32_t hi);
