// WebAssembly rounds its binary128 long doubles to pixels from their bits. The native build
// never takes that path, so it is checked here on the same values in the compiler's own
// binary128 type, against the nearest integer with halves to even.

#include "scene/ExtendedBits.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#ifdef __SIZEOF_FLOAT128__

namespace scene {
namespace {

using Quad = __float128;

std::optional<std::int32_t> NearestOf(Quad value)
{
    const auto halves = detail::BitCast<std::array<std::uint64_t, 2>>(value);
    return detail::NearestOfBinary128(halves[1], halves[0]);
}

// Bits beyond a double's: below the 48 fraction bits of the high half, and in the high half
// below a double's 52.
const Quad Beyond = Quad(std::ldexp(1.0, -100));
const Quad InHighHalf = Quad(std::ldexp(1.0, -44));

struct Rounding {
    const char* name;
    Quad value;
    std::optional<std::int32_t> nearest;
};

TEST(NearestOfBinary128, RoundsHalvesToEvenAndLeavesTheRestToTheLibrary)
{
    const Rounding cases[] = {
        {"zero", Quad(0.0), 0},
        {"minus zero", Quad(-0.0), 0},
        {"the least double", Quad(std::numeric_limits<double>::denorm_min()), 0},
        {"just below one half", Quad(0.5) - Beyond, 0},
        {"one half", Quad(0.5), 0},
        {"just above one half", Quad(0.5) + Beyond, 1},
        {"minus one half", Quad(-0.5), 0},
        {"one and a half", Quad(1.5), 2},
        {"two and a half", Quad(2.5), 2},
        {"minus two and a half", Quad(-2.5), -2},
        {"two and a half and a low bit", Quad(2.5) + Beyond, 3},
        {"two and a half less a low bit", Quad(2.5) - Beyond, 2},
        {"three and a half less a low bit", Quad(3.5) - Beyond, 3},
        {"two and a half and a high bit", Quad(2.5) + InHighHalf, 3},
        {"minus two and a half and a low bit", Quad(-2.5) - Beyond, -3},
        {"2^30 and a half", Quad(0x1p30) + Quad(0.5), 1 << 30},
        {"the last below 2^31", Quad(0x1p31) - Quad(0.75), std::numeric_limits<std::int32_t>::max()},
        {"a half below 2^31, which wraps", Quad(0x1p31) - Quad(0.5), std::numeric_limits<std::int32_t>::min()},
        {"minus 2^31 and a half", -(Quad(0x1p31) - Quad(0.5)), std::numeric_limits<std::int32_t>::min()},
        {"2^31", Quad(0x1p31), std::nullopt},
        {"minus 2^31", -Quad(0x1p31), std::nullopt},
        {"the largest double", Quad(std::numeric_limits<double>::max()), std::nullopt},
        {"infinity", Quad(std::numeric_limits<double>::infinity()), std::nullopt},
        {"NaN", Quad(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
    };
    for (const Rounding& c : cases)
        EXPECT_EQ(NearestOf(c.value), c.nearest) << c.name;
}

// Every double near the halves and whole numbers of a few magnitudes rounds as llrint rounds it.
TEST(NearestOfBinary128, AgreesWithTheLibraryOnDoubles)
{
    for (const double base : {0.0, 1.0, 2.0, 37.0, 1006.0, 65535.0, 1048576.0, 1073741823.0}) {
        for (const double offset : {0.0, 0.25, 0.5, 0.75}) {
            double value = base + offset;
            for (int step = 0; step < 64; ++step) {
                for (const double sample : {value, -value})
                    EXPECT_EQ(NearestOf(Quad(sample)), static_cast<std::int32_t>(std::llrint(sample))) << sample;
                value = std::nextafter(value, 0.0);
            }
        }
    }
}

} // namespace
} // namespace scene

#endif
