#pragma once

// Private to scene/: the per-column and per-point formulas run thousands of times a frame, so
// they are evaluated in double, with the reduction as one multiplication instead of step by
// step, and without a call into the maths library except for one exp where a run of columns
// enters an arc (and a cosine and a sine per wheel). Only a value within TieMargin of a
// rounding tie (or of an arc end) can come out differently from the extended, step-by-step
// evaluation, and those are evaluated again the exact way.
//
// The margin's bound, for positions up to MaxQuickPosition = 2^17 and every n and s:
// - The step-by-step reduction rounds x - 2h to a double at each step, by at most half an ulp
//   of the result. While x lies in [2^e, 2^(e+1)) that is 2^(e-53), for 2^e / 2h steps, so the
//   drift over all steps is at most the sum over e <= 16 of 2^(2e-53) / 2h, below
//   (4/3) 2^-21 / 11.6 = 5.5e-8 pixels (2h >= 11.6). ArcWalk's reduction is exact to 2^-44.
// - A reduced position off by d moves the road by d |sinh(x'/(R c))| <= d tan(pi/n) <= 1.74 d,
//   and the roll angle by d / (R_w c cosh u), so the corner by at most d / c <= 2 d: 1.1e-7.
// - Cosh, and cos phi and sin phi of the corner path, come from e^u and e^-u (ArcWalk)
//   and one division. Along one arc these are stepped by a factor per column, at most
//   2h + 1 < 241 steps; each step rounds the product and carries the factor's own error, both
//   within an ulp, so e^u and e^-u stay within 242 x 2^-52 = 5.4e-14 of their values, relative.
//   u itself is a product with a rounded reciprocal, two roundings of a |u| below 1.4: 4e-16.
//   cosh (below 2.2) is then off by 1.2e-13, and cos phi and sin phi, at most 1, by 1.1e-13
//   each; the angle sum adds 4e-16 (a wheel's cos and sin are within an ulp). Times a radius
//   or c R of at most 180 that is below 2.7e-11.
// - The corner path's turn is looked up by the count modulo n; it differs from psi - count
//   gamma by (count / n) |n gamma - 2 pi| <= count ulp(gamma) / 2 < 11300 x 2.2e-16 = 2.5e-12
//   radians, and theta, stored as a double below 8192, by half an ulp, 4.5e-13: times 180,
//   5.4e-10. A wheel corner's theta lies below 8, so its share is below 1e-13.
// - Adding the axle or a wheel's centre (below 2^18) or the baseline rounds by at most 3e-11.
// In all, a quick value lies within 1.2e-7 of the extended one: TieMargin is eight times that.
// Wheel corners, which take the roll angle as given and reduce nothing, stay within 1e-10.

#include "Check.h"
#include "SceneGeometry.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace scene::detail {

inline constexpr double TieMargin = 1e-6;

// Beyond this the step-by-step rounding of the reduction drifts too far from one multiplication.
inline constexpr int MaxQuickPosition = 131072;

// The shift trick below rounds only if double arithmetic is not carried out wider.
static_assert(FLT_EVAL_METHOD == 0);

// Nearest integer, halves to even, for |value| < 2^51: adding 1.5 * 2^52 leaves no bits below
// the units, removing it again is exact. No library call, unlike nearbyint on plain x86-64.
inline double RoundToInteger(double value)
{
    KANTROLLBAHN_CHECK(!(std::abs(value) >= 0x1p51)); // NaN passes through
    constexpr double shift = 0x1.8p52;
    return (value + shift) - shift;
}

// Whether a value lies farther than TieMargin from a rounding tie, given its rounded value;
// never for NaN.
inline bool ClearOfTie(double value, double rounded)
{
    return std::abs(value - rounded) <= 0.5 - TieMargin;
}

// The pixel of a value, or nothing when it lies within TieMargin of a rounding tie.
inline std::optional<std::int32_t> PixelClearOfTie(double value)
{
    const double rounded = RoundToInteger(value);
    if (!ClearOfTie(value, rounded))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

struct CosSin {
    double Cos = 0;
    double Sin = 0;
};

// Cosine and sine of a + b.
inline CosSin AngleSum(const CosSin& a, const CosSin& b)
{
    return {a.Cos * b.Cos - a.Sin * b.Sin, a.Sin * b.Cos + a.Cos * b.Sin};
}

// Cosine and sine of psi - m gamma, the angle of corner m at roll angle 0. gamma and psi
// depend on n alone and n gamma is 2 pi up to rounding (bounded above), so any integer m
// is taken modulo n: a wheel's corner k, or the corner traced while the period count is m.
const CosSin& CornerTurn(const SceneGeometry& g, int m);

// Consecutive positions First, First + 1, ... as ArcWalk gives them, in arrays, so that what is
// computed from them runs over a whole block in one loop (which the compiler vectorizes).
// Where the quick form may differ from the step-by-step one, Reduced, Up and Down are NaN: it
// carries through every formula to a value that PixelClearOfTie refuses.
struct ArcBlock {
    static constexpr int Capacity = 64;
    std::int32_t First = 0;
    int Size = 0;
    std::array<double, Capacity> Reduced{};
    std::array<int, Capacity> Count{};
    std::array<double, Capacity> Up{};   // e^u
    std::array<double, Capacity> Down{}; // e^-u
};

// Consecutive integer positions, a block at a time, each with its reduced position and period
// count, and e^u and e^-u for u = reduced position x scale.
//
// The reduction: the period 2h is split into a high part of 26 significant bits, whose product
// with a count below 2^14 is exact, and the rest; x - k high is then exact as well (Cody and
// Waite), so the only roundings are those of k low and of the last subtraction. The count k is
// the nearest integer to position / period, found by multiplying with the period's
// reciprocal. Below 2^14, that product lies within 2^-38 of the exact quotient, and so does the
// quotient divided in double: the two round to different counts only that near to a half,
// where either count leaves x within 2^-38 x 2h < 1e-9 of an arc end (2h < 240), which is
// refused.
//
// The powers: where the position before was quick and in the same arc, they are the values
// there times one column's factor, e^scale or e^-scale, two multiplications instead of an exp.
// Each arc starts afresh, so a run of steps is at most one arc long (the bound above).
class ArcWalk {
public:
    ArcWalk(const SceneGeometry& g, double scale)
        : m_halfArcWidth(g.HalfArcWidth)
        , m_periodHigh(std::bit_cast<double>(std::bit_cast<std::uint64_t>(2.0 * g.HalfArcWidth) & ~((std::uint64_t{1} << 27) - 1)))
        , m_periodLow(2.0 * g.HalfArcWidth - m_periodHigh)
        , m_periodInverse(1.0 / (2.0 * g.HalfArcWidth))
        , m_scale(scale)
        , m_stepUp(std::exp(scale))
        , m_stepDown(std::exp(-scale))
    {
    }

    // The `size` positions from `first` on (size <= ArcBlock::Capacity). A block that starts
    // where the one before ended steps on from it.
    void Next(std::int32_t first, int size, ArcBlock& block)
    {
        KANTROLLBAHN_CHECK(size >= 0 && size <= ArcBlock::Capacity);
        block.First = first;
        block.Size = size;
        for (int i = 0; i < size; ++i) {
            const double position = static_cast<double>(first) + i;
            const double periods = RoundToInteger(position * m_periodInverse);
            const double reduced = (position - periods * m_periodHigh) - periods * m_periodLow;
            // NaN beyond the quick range or near an arc end: two selects, which vectorize where
            // one on both conditions does not.
            const double withinRange = std::abs(position) <= MaxQuickPosition ? reduced : NotQuick;
            block.Reduced[i] = std::abs(std::abs(reduced) - m_halfArcWidth) >= TieMargin ? withinRange : NotQuick;
            block.Count[i] = -static_cast<int>(periods);
        }
        // The powers step along in registers: m_ holds them only between blocks.
        double up = m_up;
        double down = m_down;
        std::int64_t next = m_next;
        int count = m_count;
        for (int i = 0; i < size; ++i) {
            const std::int64_t position = std::int64_t{first} + i;
            if (std::isnan(block.Reduced[i])) {
                up = down = NotQuick;
                next = NoPosition;
            } else {
                if (position == next && block.Count[i] == count) {
                    up *= m_stepUp;
                    down *= m_stepDown;
                } else {
                    up = std::exp(block.Reduced[i] * m_scale);
                    down = 1.0 / up;
                }
                next = position + 1;
                count = block.Count[i];
            }
            block.Up[i] = up;
            block.Down[i] = down;
        }
        m_up = up;
        m_down = down;
        m_next = next;
        m_count = count;
    }

private:
    static constexpr std::int64_t NoPosition = INT64_MIN;
    static constexpr double NotQuick = std::numeric_limits<double>::quiet_NaN();

    double m_halfArcWidth;
    double m_periodHigh;
    double m_periodLow;
    double m_periodInverse;
    double m_scale;
    double m_stepUp;
    double m_stepDown;
    // Where the walk can step on from the last quick position, and that one's count and powers.
    std::int64_t m_next = NoPosition;
    int m_count = 0;
    double m_up = 1.0;
    double m_down = 1.0;
};

} // namespace scene::detail
