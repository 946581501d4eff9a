// Any bytes as a field's text, with any bounds lo <= hi.

#include "fields/ReadBounded.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The value of an optionally signed run of ASCII digits that fits in 32 bits.
std::optional<std::int64_t> PlainDecimal(std::u16string_view text)
{
    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        value = value * 10 + (unit - u'0');
        if (value > (std::int64_t{1} << 31))
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return std::nullopt;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    auto lo = input.Take<std::int32_t>();
    auto hi = input.Take<std::int32_t>();
    if (lo > hi)
        std::swap(lo, hi);

    // An exact-size heap copy, so that any read past the text is caught.
    std::vector<char16_t> units(input.Size() / 2);
    if (!units.empty())
        std::memcpy(units.data(), input.Data(), units.size() * sizeof(char16_t));
    const std::u16string_view text(units.data(), units.size());

    const std::int32_t value = ReadBounded(text, lo, hi);
    if (value < lo || value > hi)
        std::abort();
    if (const auto plain = PlainDecimal(text)) {
        const std::int64_t expected = *plain < lo ? lo : *plain > hi ? hi : *plain;
        if (value != expected)
            std::abort();
    }
    return 0;
}
