#include "fields/ReadBounded.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

std::optional<std::uint32_t> DigitValue(char16_t unit, std::uint32_t radix)
{
    std::uint32_t value;
    if (unit >= u'0' && unit <= u'9')
        value = unit - u'0';
    else if (unit >= u'a' && unit <= u'f')
        value = unit - u'a' + 10;
    else if (unit >= u'A' && unit <= u'F')
        value = unit - u'A' + 10;
    else
        return std::nullopt;
    if (value >= radix)
        return std::nullopt;
    return value;
}

struct Reading {
    std::uint32_t Value = 0;
    bool RanToEnd = false;
};

// Accumulates digits in 32 bits. Once the value exceeds `growLimit` it stops growing, and the
// digit that would have grown it, with everything after, is ignored.
Reading ReadDigits(std::u16string_view digits, std::uint32_t radix, std::uint32_t growLimit)
{
    Reading reading;
    std::size_t i = 0;
    for (; i < digits.size(); ++i) {
        const auto digit = DigitValue(digits[i], radix);
        if (!digit || reading.Value > growLimit)
            break;
        reading.Value = reading.Value * radix + *digit;
    }
    reading.RanToEnd = i == digits.size();
    return reading;
}

std::size_t HexPrefixLength(std::u16string_view text)
{
    if (text.starts_with(u"0x") || text.starts_with(u"0X"))
        return 2;
    if (text.starts_with(u'$') || text.starts_with(u'x') || text.starts_with(u'X'))
        return 1;
    return 0;
}

// A pasted text may start with millions of spaces: compare eight code units at a time.
std::size_t LeadingSpaces(std::u16string_view text)
{
    constexpr std::uint64_t FourSpaces = 0x0020'0020'0020'0020u;
    std::size_t count = 0;
    for (; count + 8 <= text.size(); count += 8) {
        std::uint64_t words[2];
        std::memcpy(words, text.data() + count, sizeof words);
        if ((words[0] ^ FourSpaces) | (words[1] ^ FourSpaces))
            break;
    }
    while (count < text.size() && text[count] == u' ')
        ++count;
    return count;
}

std::int32_t ReadInteger(std::u16string_view text)
{
    text.remove_prefix(LeadingSpaces(text));

    if (const std::size_t prefix = HexPrefixLength(text)) {
        text.remove_prefix(prefix);
        return static_cast<std::int32_t>(ReadDigits(text, 16, UINT32_MAX / 16).Value);
    }

    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+'))
        text.remove_prefix(1);
    // The last digit may take it past INT32_MAX, up to 2147483649: it wraps into the sign bit.
    const Reading reading = ReadDigits(text, 10, INT32_MAX / 10);
    // Negation in 32 bits, as the reading itself wraps.
    const std::uint32_t value = negative && reading.RanToEnd ? 0u - reading.Value : reading.Value;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t ReadBounded(std::u16string_view text, std::int32_t lo, std::int32_t hi)
{
    std::int32_t value = ReadInteger(text);
    if (value < lo)
        value = lo;
    if (value > hi)
        value = hi;
    return value;
}
