#pragma once

// Exact integer helpers of the raster surface. Coordinates are 32-bit, so differences need
// 33 bits and products of two differences up to 66 bits: the helpers work in 128 bits. Where a
// shape's coordinates, differences and clip bounds all lie within +-2^28 (FitsSmall), every
// product of two of them and every sum of a few such stays within +-2^62, and the same helpers
// work in 64 bits: WebAssembly carries out 128-bit arithmetic in software, at many times the
// cost, and nearly everything drawn is that small.

#include "check/Check.h"
#include "raster/IndexRange.h"

#include <cstdint>
#include <type_traits>

namespace raster {

using Int128 = __int128;
using UInt128 = unsigned __int128;

constexpr bool FitsSmall(std::int64_t v)
{
    constexpr std::int64_t bound = std::int64_t{1} << 28;
    return v > -bound && v < bound;
}

// Operands within +-2^62, the usual case, take the much cheaper 64-bit division.
constexpr bool Fits62(Int128 v)
{
    return v > -(Int128{1} << 62) && v < (Int128{1} << 62);
}

// Division rounding toward zero, as C++ divides.
template <typename Int>
constexpr Int TruncDiv(Int a, Int b)
{
    if constexpr (std::is_same_v<Int, Int128>)
        return (Fits62(a) && Fits62(b)) ? static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b) : a / b;
    else
        return a / b;
}

// Division rounding toward minus / plus infinity (b != 0, either sign).
template <typename Int>
constexpr Int FloorDiv(Int a, Int b)
{
    KANTROLLBAHN_CHECK(b != 0);
    const Int q = TruncDiv(a, b);
    return (q * b != a && ((a < 0) != (b < 0))) ? q - 1 : q;
}

template <typename Int>
constexpr Int CeilDiv(Int a, Int b)
{
    KANTROLLBAHN_CHECK(b != 0);
    const Int q = TruncDiv(a, b);
    return (q * b != a && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// Mathematical v mod 8, in 0..7 for negative v too.
constexpr int Mod8(std::int64_t v)
{
    return static_cast<int>(v & 7);
}

// floor(sqrt(v)), exactly, by binary digits.
constexpr std::uint64_t ISqrt(std::uint64_t v)
{
    std::uint64_t root = 0;
    std::uint64_t bit = std::uint64_t{1} << 62;
    while (bit > v)
        bit >>= 2;
    while (bit != 0) {
        if (v >= root + bit) {
            v -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// The largest u >= 0 with d * u * u <= m, for d > 0 and m / d < 2^64; Unsigned is
// std::uint64_t or UInt128.
template <typename Unsigned>
constexpr std::uint64_t FloorRoot(Unsigned m, Unsigned d)
{
    KANTROLLBAHN_CHECK(d > 0 && UInt128(m / d) >> 64 == 0);
    return ISqrt(static_cast<std::uint64_t>(m / d));
}

// ceil((Base + Step * i) / Den) for integers i, with Den > 0: the form of the line rule and
// of a polygon edge's crossings, row by row. Int is Int128, or std::int64_t for small shapes.
template <typename Int>
struct CeilOfLinear {
    Int Base;
    Int Step;
    Int Den;

    constexpr Int At(Int i) const { return CeilDiv(Base + Step * i, Den); }

    // The i with lo <= At(i) <= hi. At is monotonic, so they are one range. Bounds beyond
    // +-2^62 mean "no bound" (callers intersect with their own index range).
    constexpr IndexRange Within(Int lo, Int hi) const
    {
        KANTROLLBAHN_CHECK(Den > 0);
        constexpr Int all = Int{1} << 62;
        const auto clamp = [](Int v) { return static_cast<std::int64_t>(v < -all ? -all : v > all ? all : v); };
        if (Step == 0)
            return (lo <= At(0) && At(0) <= hi) ? IndexRange{clamp(-all), clamp(all)} : IndexRange{};
        // At(i) >= lo  <=>  Base + Step i > Den (lo - 1);  At(i) <= hi  <=>  Base + Step i <= Den hi.
        const Int above = Den * (lo - 1) - Base;
        const Int upTo = Den * hi - Base;
        if (Step > 0)
            return {clamp(FloorDiv(above, Step) + 1), clamp(FloorDiv(upTo, Step) + 1)};
        return {clamp(CeilDiv(upTo, Step)), clamp(CeilDiv(above, Step))};
    }
};

// Evaluates a CeilOfLinear at i, i + 1, i + 2, ... without dividing, keeping
// Base + Step i = Den * value - rest with 0 <= rest < Den. Den and Step fit 62 bits, so that
// the rest and its steps fit 64.
class CeilStepper {
public:
    CeilStepper() = default;
    template <typename Int>
    constexpr CeilStepper(const CeilOfLinear<Int>& f, std::int64_t i)
        : m_value(static_cast<std::int64_t>(f.At(i)))
        , m_rest(static_cast<std::int64_t>(f.Den * m_value - (f.Base + f.Step * i)))
        , m_den(static_cast<std::int64_t>(f.Den))
        , m_stepValue(static_cast<std::int64_t>(FloorDiv(f.Step, f.Den)))
        , m_stepRest(static_cast<std::int64_t>(f.Step - f.Den * m_stepValue))
    {
        KANTROLLBAHN_CHECK(f.Den > 0 && Fits62(f.Den) && Fits62(f.Step));
    }

    // A function that is `value` everywhere: what a stepper that never steps needs.
    static constexpr CeilStepper Constant(std::int64_t value)
    {
        CeilStepper constant;
        constant.m_value = value;
        return constant;
    }

    constexpr std::int64_t Value() const { return m_value; }

    // Steps to the next i, without a branch, which WebAssembly's engines take worse than native
    // code does; gives how far the value moved.
    constexpr std::int64_t Next()
    {
        m_rest -= m_stepRest; // 0 <= m_stepRest < m_den: one correction at most
        const std::int64_t carry = m_rest < 0 ? 1 : 0;
        m_rest += carry * m_den;
        m_value += m_stepValue + carry;
        return m_stepValue + carry;
    }

private:
    std::int64_t m_value = 0;
    std::int64_t m_rest = 0;
    std::int64_t m_den = 1;
    std::int64_t m_stepValue = 0;
    std::int64_t m_stepRest = 0;
};

// The line rule: pixel i of a line whose minor coordinate moves by d over its n pixels
// (|d| <= n, n > 0) is offset from the start by d i / n rounded to the nearest integer, an
// exact half toward minus infinity: ceil(d i / n - 1/2) = ceil((2 d i - n) / 2n).
template <typename Int>
constexpr CeilOfLinear<Int> LineMinorOffset(std::int64_t d, std::int64_t n)
{
    KANTROLLBAHN_CHECK(n > 0 && d <= n && -d <= n);
    return {-Int{n}, 2 * Int{d}, 2 * Int{n}};
}

} // namespace raster
