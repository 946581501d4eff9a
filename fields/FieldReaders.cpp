#include "fields/FieldReaders.h"

#include "fields/ReadBounded.h"

#include <limits>

namespace fields {
namespace {

constexpr double SpeedDivisor = 10.0;

// The white space a spin position may have around it: ASCII's alone. With any other, the text
// is no position, and the spin buttons step from the one they kept.
constexpr bool IsAsciiSpace(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

std::u16string_view TrimAsciiSpace(std::u16string_view text)
{
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::int32_t ReadSizeValue(std::u16string_view text)
{
    return ReadBounded(text, SizeValue.Min, SizeValue.Max);
}

std::int32_t ReadCornerCount(std::u16string_view text)
{
    return ReadBounded(text, CornerCount.Min, CornerCount.Max);
}

double ReadSpeed(std::u16string_view text)
{
    return static_cast<double>(ReadBounded(text, SpeedValue.Min, SpeedValue.Max)) / SpeedDivisor;
}

std::optional<std::int32_t> ReadSpinPosition(std::u16string_view text)
{
    text = TrimAsciiSpace(text);
    const bool negative = !text.empty() && text.front() == u'-';
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // Magnitudes up to 2^31 fit, so the most negative int is read too.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (unit - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace fields
