#pragma once

// Private to scene/: floating-point values taken apart by their bits, where that is cheaper
// than the maths library. WebAssembly's long double is IEEE binary128, carried out in software:
// llrintl alone costs several emulated additions, and every frame rounds dozens of values.

#include <bit>
#include <cstdint>
#include <optional>

namespace scene::detail {

// Emscripten 3.1.6's standard library has no std::bit_cast; its compiler has the builtin.
template <typename To, typename From>
constexpr To BitCast(const From& from)
{
#ifdef __cpp_lib_bit_cast
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// A binary128 value's nearest integer, halves to even, from its two 64-bit halves; nothing for
// a magnitude of 2^31 or more, infinities and NaN included, which only the library rounds as it
// does.
constexpr std::optional<std::int32_t> NearestOfBinary128(std::uint64_t high, std::uint64_t low)
{
    constexpr int FractionBitsInHigh = 48; // the other 64 of the 112 are `low`
    constexpr int Bias = 16383;
    const int exponent = static_cast<int>((high >> FractionBitsInHigh) & 0x7FFF) - Bias;
    if (exponent < -1) // below one half: zero and the subnormals too
        return 0;
    if (exponent > 30)
        return std::nullopt;
    // The implicit one and the high fraction bits hold every bit of the integer part.
    const std::uint64_t significand = (high & ((std::uint64_t{1} << FractionBitsInHigh) - 1)) | (std::uint64_t{1} << FractionBitsInHigh);
    const int belowPoint = FractionBitsInHigh - exponent; // 18 to 49 of the high bits
    const std::uint64_t whole = significand >> belowPoint;
    const std::uint64_t fraction = significand & ((std::uint64_t{1} << belowPoint) - 1);
    const std::uint64_t half = std::uint64_t{1} << (belowPoint - 1);
    const bool up = fraction > half || (fraction == half && (low != 0 || (whole & 1) != 0));
    const auto magnitude = static_cast<std::int64_t>(whole + (up ? 1 : 0));
    // 2^31 wraps as the library's 64-bit result does when it is narrowed.
    return static_cast<std::int32_t>((high >> 63) != 0 ? -magnitude : magnitude);
}

} // namespace scene::detail
