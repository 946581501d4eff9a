// The exact integer helpers of the raster surface: rounded division on both sides of the
// 64-bit fast path, and the integer square root at its limits.

#include "raster/RasterMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace raster {
namespace {

constexpr Int128 Power(int exponent) { return Int128{1} << exponent; }

std::string Decimal(Int128 v)
{
    if (v == 0)
        return "0";
    const bool negative = v < 0;
    UInt128 magnitude = negative ? UInt128(0) - UInt128(v) : UInt128(v);
    std::string digits;
    for (; magnitude != 0; magnitude /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    return negative ? '-' + digits : digits;
}

struct DivisionRow {
    Int128 A, B, Floor, Ceil;
};
std::ostream& operator<<(std::ostream& os, const DivisionRow& r)
{
    return os << Decimal(r.A) << " / " << Decimal(r.B);
}

class RoundedDivision : public testing::TestWithParam<DivisionRow> {};

TEST_P(RoundedDivision, RoundsTowardMinusAndPlusInfinity)
{
    const DivisionRow& row = GetParam();
    EXPECT_EQ(Decimal(FloorDiv(row.A, row.B)), Decimal(row.Floor));
    EXPECT_EQ(Decimal(CeilDiv(row.A, row.B)), Decimal(row.Ceil));
}

// 2^62 / 3 = 1537228672809129301.33...
INSTANTIATE_TEST_SUITE_P(BothSignsBothPaths, RoundedDivision, testing::Values(
    // 64-bit path: every sign combination, exact and inexact.
    DivisionRow{7, 2, 3, 4}, DivisionRow{-7, 2, -4, -3}, DivisionRow{7, -2, -4, -3}, DivisionRow{-7, -2, 3, 4},
    DivisionRow{-6, 3, -2, -2}, DivisionRow{6, -3, -2, -2}, DivisionRow{0, -5, 0, 0},
    // The largest operands the fast path takes.
    DivisionRow{Power(62) - 1, 2, Power(61) - 1, Power(61)},
    DivisionRow{-(Power(62) - 1), 2, -Power(61), -(Power(61) - 1)},
    DivisionRow{5, Power(62) - 1, 0, 1}, DivisionRow{-5, Power(62) - 1, -1, 0},
    // Just outside it, in either operand.
    DivisionRow{Power(62), 3, 1537228672809129301, 1537228672809129302},
    DivisionRow{-Power(62), 3, -1537228672809129302, -1537228672809129301},
    DivisionRow{Power(62), -3, -1537228672809129302, -1537228672809129301},
    DivisionRow{5, Power(62), 0, 1}, DivisionRow{-5, -Power(62), 0, 1}, DivisionRow{5, -Power(62), -1, 0},
    // Products of two 33-bit differences, far beyond 64 bits.
    DivisionRow{-(Power(65) + 3), Power(33), -Power(32) - 1, -Power(32)},
    DivisionRow{Power(100) + 1, -Power(50), -Power(50) - 1, -Power(50)},
    DivisionRow{-Power(100), -Power(50), Power(50), Power(50)}));

struct RootRow {
    std::uint64_t Value, Root;
};
std::ostream& operator<<(std::ostream& os, const RootRow& r) { return os << "sqrt " << r.Value; }

class IntegerSquareRoot : public testing::TestWithParam<RootRow> {};

TEST_P(IntegerSquareRoot, IsTheFloorOfTheRoot)
{
    EXPECT_EQ(ISqrt(GetParam().Value), GetParam().Root);
}

constexpr std::uint64_t Max64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t Max32 = std::numeric_limits<std::uint32_t>::max();

INSTANTIATE_TEST_SUITE_P(Limits, IntegerSquareRoot, testing::Values(
    RootRow{0, 0}, RootRow{1, 1}, RootRow{3, 1}, RootRow{4, 2}, RootRow{99, 9}, RootRow{100, 10},
    // Around the top bit that the digit-by-digit search starts from.
    RootRow{std::uint64_t{1} << 62, std::uint64_t{1} << 31}, RootRow{(std::uint64_t{1} << 62) - 1, (std::uint64_t{1} << 31) - 1},
    RootRow{Max32 * Max32, Max32}, RootRow{Max32 * Max32 - 1, Max32 - 1}, RootRow{Max64, Max32}));

} // namespace
} // namespace raster
