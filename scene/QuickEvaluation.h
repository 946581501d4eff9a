#pragma once

// Private to scene/: the per-column and per-point formulas run thousands of times a frame, so
// they are evaluated in double, with the reduction as one multiplication instead of step by
// step, and without a call into the maths library except for one exp per point (and a cosine
// and a sine per wheel). Only a value within TieMargin of a rounding tie (or of an arc end)
// can come out differently from the extended, step-by-step evaluation, and those are
// evaluated again the exact way.
//
// The margin's bound, for positions up to MaxQuickPosition = 2^17 and every n and s:
// - The step-by-step reduction rounds x - 2h to a double at each step, by at most half an ulp
//   of the result. While x lies in [2^e, 2^(e+1)) that is 2^(e-53), for 2^e / 2h steps, so the
//   drift over all steps is at most the sum over e <= 16 of 2^(2e-53) / 2h, below
//   (4/3) 2^-21 / 11.6 = 5.5e-8 pixels (2h >= 11.6). ReduceQuickly below is exact to 2^-44.
// - A reduced position off by d moves the road by d |sinh(x'/(R c))| <= d tan(pi/n) <= 1.74 d,
//   and the roll angle by d / (R_w c cosh u), so the corner by at most d / c <= 2 d: 1.1e-7.
// - Cosh, and cos phi and sin phi of the corner path, come from exp, a square and one
//   division within a few roundings, 1e-15 (a wheel's from cos and sin, within an ulp); the
//   corner path's exp takes u times a reciprocal, two roundings of a |u| below 1.4, which adds
//   4e-16. The angle sum adds as much. Times a radius or c R of at most 180 that is below 5e-13.
// - The corner path's turn is looked up by the count modulo n; it differs from psi - count
//   gamma by (count / n) |n gamma - 2 pi| <= count ulp(gamma) / 2 < 11300 x 2.2e-16 = 2.5e-12
//   radians, and theta, stored as a double below 8192, by half an ulp, 4.5e-13: times 180,
//   5.4e-10. A wheel corner's theta lies below 8, so its share is below 1e-13.
// - Adding the axle or a wheel's centre (below 2^18) or the baseline rounds by at most 3e-11.
// In all, a quick value lies within 1.2e-7 of the extended one: TieMargin is eight times that.
// Wheel corners, which take the roll angle as given and reduce nothing, stay within 1e-10.

#include "SceneGeometry.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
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
    constexpr double shift = 0x1.8p52;
    return (value + shift) - shift;
}

// The pixel of a value, or nothing when it lies within TieMargin of a rounding tie.
inline std::optional<std::int32_t> PixelClearOfTie(double value)
{
    const double rounded = RoundToInteger(value);
    if (std::abs(value - rounded) > 0.5 - TieMargin)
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

// The reduced position and period count, or nothing where the quick form may differ.
// The period 2h is split into a high part of 26 significant bits, whose product with a count
// below 2^14 is exact, and the rest; x - k high is then exact as well (Cody and Waite), so
// the only roundings are those of k low and of the last subtraction.
// The count k is the nearest integer to position / period, found by multiplying with the
// period's reciprocal, which need not wait for the position. Below 2^14, that product lies within
// 2^-38 of the exact quotient, and so does the quotient divided in double: the two round to
// different counts only that near to a half, where either count leaves x within
// 2^-38 x 2h < 1e-9 of an arc end (2h < 240), which is refused below.
inline std::optional<ReducedPosition> ReduceQuickly(const SceneGeometry& g, std::int32_t position)
{
    if (position > MaxQuickPosition || position < -MaxQuickPosition)
        return std::nullopt;
    const double period = 2.0 * g.HalfArcWidth;
    const double high = std::bit_cast<double>(std::bit_cast<std::uint64_t>(period) & ~((std::uint64_t{1} << 27) - 1));
    const double low = period - high;
    const double periods = RoundToInteger(position * (1.0 / period));
    const double reduced = (position - periods * high) - periods * low;
    if (std::abs(std::abs(reduced) - g.HalfArcWidth) < TieMargin)
        return std::nullopt;
    return ReducedPosition{reduced, -static_cast<int>(periods)};
}

} // namespace scene::detail
