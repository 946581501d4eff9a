#pragma once

// Private to scene/: the per-column and per-point formulas run thousands of times a frame, so
// they are evaluated in double, with the reduction as one multiplication instead of step by
// step, and without a call into the maths library except for one exp where a run of columns
// enters an arc (and a cosine and a sine per wheel). Only a value within TieMargin of a
// rounding tie (or of an arc end) can come out differently from the extended, step-by-step
// evaluation, and those are evaluated again the exact way.
//
// The margin's bound, for positions up to MaxQuickPosition = 2^17 and every n and s. The
// bounds of the geometry it uses (GeometryBounds.h) and each term below are worked out from
// the fields' ranges when compiling, and the build stops where the margin no longer covers
// them; the figures in parentheses are their values today. eps = 2^-53 is the rounding of one
// operation in double, relative.
// - The step-by-step reduction rounds x - 2h to a double at each step, by at most half an ulp
//   of the result. While x lies in [2^e, 2^(e+1)) that is 2^e eps, for at most 2^e / 2h + 1
//   steps, so the drift over all steps is at most the sum over e <= 17 of
//   (4^e / 2h + 2^e) eps, with 2h >= MinPeriod (11.63): ReductionDrift (5.5e-8 pixels).
//   ArcWalk's own reduction rounds only k low and the last difference: ArcWalkRounding
//   (1.3e-14).
// - A reduced position off by d moves the road by d |sinh(x'/(R c))| <= d tan(pi/n), and the
//   roll angle by d / (R_w c cosh u), so the corner by at most d / c, more than the road:
//   MaxSecant (2) times d (1.1e-7).
// - Cosh, and cos phi and sin phi of the corner path, come from e^u and e^-u (ArcWalk)
//   and one division. Along one arc these are stepped by a factor per column, at most
//   MaxPeriod + 1 steps after an exp (238); exp is within an ulp, and each step rounds the
//   product and carries the factor's own error, within an ulp, so e^u and e^-u stay within
//   (MaxPeriod + 2) 3 eps of their values, relative; u itself, a product with a rounded
//   reciprocal of a |u| up to MaxArcArgument (1.36), adds 3 eps |u|: PowerError (8e-14).
//   cosh, below MaxCosh (2.08), is then off by (PowerError + eps) MaxCosh, and cos phi and
//   sin phi, at most 1, by TrigError = 2 PowerError + 3 eps each; the angle sum with a
//   rounded turn adds 5 eps. Times a radius or c R of at most MaxRadius (180): 6e-11.
// - The corner path's turn is looked up by the count modulo n; it differs from psi - count
//   gamma by (count / n) |n gamma - 2 pi| <= count ulp(gamma) / 2, with |count| up to
//   MaxPeriodCount (11271) and gamma up to 2 pi / 3: TurnError (2.5e-12 radians). theta,
//   stored as a double below MaxCornerAngle (6952), rounds by half an ulp (4.5e-13). Times
//   MaxRadius: 5.4e-10. A wheel corner's theta lies below 8, so its share is below 1e-13.
// - Adding the axle or a wheel's centre, or the baseline, all below MaxQuickCoordinate =
//   2^18, and the road's own sums round by half an ulp of that each: CoordinateRounding, four
//   of them (6e-11).
// - The wheels' roll angle phi = atan(sinh u), u = x' / (R_w c), is found in double too
//   (QuickRollAngle). u's two roundings move phi by 2 eps u sech u <= 1.4 eps; sinh's error of
//   2 eps, relative, by at most half that (d phi = tanh u sech u dy / y); atan's own, 2 ulp of a
//   value below pi / 2, by 4 eps; and the extended angle is itself rounded to a double, by eps:
//   RollAngleError, with room to spare (1.8e-15 radians). Times MaxRadius: 3.2e-13.
// In all, a quick value lies within QuickError (1.1e-7) of the extended one, whose own
// roundings are 2^11 times finer: TieMargin is more than eight times that. Wheel corners, which
// reduce nothing, carry only a share of these terms and the roll angle's.

#include "check/Check.h"
#include "scene/ExtendedBits.h"
#include "scene/GeometryBounds.h"
#include "scene/SceneGeometry.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

namespace scene::detail {

inline constexpr double TieMargin = 1e-6;

// Beyond this the step-by-step rounding of the reduction drifts too far from one multiplication.
inline constexpr int MaxQuickPosition = 131072;

// Axle columns, wheel centres and baselines, and the pixel coordinates made from them, lie
// below this in magnitude.
inline constexpr double MaxQuickCoordinate = 2.0 * MaxQuickPosition;

// ArcWalk's period is split after this many significant bits (ArcWalk).
inline constexpr int PeriodHighBits = 26;

// The terms of the margin's bound above.
namespace margin {

inline constexpr double Eps = DBL_EPSILON / 2;

// Half an ulp of a double below `limit` in magnitude, the most one rounding moves it.
constexpr double HalfUlpBelow(double limit)
{
    double octave = 1.0; // the octave [2^e, 2^(e+1)) that holds the largest such double
    while (octave * 2 < limit)
        octave *= 2;
    while (octave >= limit)
        octave /= 2;
    return octave * Eps;
}

// |round(x / 2h)| for |x| <= MaxQuickPosition (11271).
inline constexpr double MaxPeriodCount = MaxQuickPosition / MinPeriod + 0.5;

inline constexpr double ReductionDrift = [] {
    double drift = 0.0;
    for (double octave = 1.0; octave < MaxQuickPosition; octave *= 2)
        drift += (octave * octave / MinPeriod + octave) * Eps;
    return drift;
}();

// The period's low part is below 2h 2^(1 - PeriodHighBits); the reduced position below h.
inline constexpr double ArcWalkRounding = (MaxPeriodCount * MaxPeriod * 2 / (1 << PeriodHighBits) + MaxPeriod / 2) * Eps;

// How near an arc end x lies where the count from the rounded quotient may be another.
inline constexpr double CountCloseness = 2 * Eps * MaxPeriodCount * MaxPeriod;

inline constexpr double PowerError = ((MaxPeriod + 2) * 3 + 3 * MaxArcArgument) * Eps;
inline constexpr double TrigError = 2 * PowerError + 3 * Eps;
inline constexpr double CoshError = (PowerError + Eps) * MaxCosh;
inline constexpr double CornerTrigError = 2 * TrigError + 5 * Eps;

// |theta| = |phi - count gamma + psi|, each |phi| and |psi| below pi / 2 (6952).
inline constexpr double MaxCornerAngle = LargestOverCornerCounts([](int n) {
    const double count = MaxQuickPosition / (2 * HalfArcWidthOf(n, fields::SizeValue.Min)) + 0.5;
    return count * 2 * std::numbers::pi / n + std::numbers::pi;
});
inline constexpr double TurnError = MaxPeriodCount * HalfUlpBelow(2 * std::numbers::pi / fields::CornerCount.Min);
inline constexpr double ThetaRounding = HalfUlpBelow(MaxCornerAngle);

inline constexpr double CoordinateRounding = 4 * HalfUlpBelow(MaxQuickCoordinate);

inline constexpr double RollAngleError = 16 * Eps;

inline constexpr double QuickError = MaxSecant * (ReductionDrift + ArcWalkRounding)
    + MaxRadius * (std::max(CoshError, CornerTrigError) + TurnError + ThetaRounding + RollAngleError) + CoordinateRounding;

// k high is exact.
static_assert(MaxPeriodCount < double(std::uint64_t{1} << (DBL_MANT_DIG - PeriodHighBits)));
static_assert(CountCloseness < TieMargin);
static_assert(8 * QuickError <= TieMargin);

} // namespace margin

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

inline CosSin CosSinOf(double angle)
{
    return {std::cos(angle), std::sin(angle)};
}

// Cosine and sine of a + b.
inline CosSin AngleSum(const CosSin& a, const CosSin& b)
{
    return {a.Cos * b.Cos - a.Sin * b.Sin, a.Sin * b.Cos + a.Cos * b.Sin};
}

// The roll angle at that reduced position, in double: within RollAngleError of RollAngle's.
inline double QuickRollAngle(const SceneGeometry& g, double reducedPosition)
{
    return std::atan(std::sinh(reducedPosition / (g.WheelRadius * g.CosHalfAngle)));
}

// The corners of one wheel at the roll angle whose cosine and sine are `roll`, in double, or
// nothing where one of them lies within TieMargin of a tie, or the centre beyond the quick
// form's positions. Both wheels of a pose share the roll.
std::optional<WheelPolygon> QuickWheelCorners(const SceneGeometry& g, const CosSin& roll, double centreX, int baseline);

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
// The reduction: the period 2h is split into a high part of PeriodHighBits significant bits,
// whose product with a count up to MaxPeriodCount is exact, and the rest; x - k high is then
// exact as well (Cody and Waite), so the only roundings are those of k low and of the last
// subtraction (ArcWalkRounding). The count k is the nearest integer to position / period, found
// by multiplying with the period's reciprocal. That product lies within 2 eps MaxPeriodCount of
// the exact quotient, so its count may be another than the exact one only within CountCloseness
// of an arc end, and the step-by-step count only within ReductionDrift of one: both are refused.
//
// The powers: where the position before was quick and in the same arc, they are the values
// there times one column's factor, e^scale or e^-scale, two multiplications instead of an exp.
// Each arc starts afresh, so a run of steps is at most one arc long (the bound above).
class ArcWalk {
public:
    ArcWalk(const SceneGeometry& g, double scale)
        : m_halfArcWidth(g.HalfArcWidth)
        , m_periodHigh(LeadingBits(2.0 * g.HalfArcWidth, PeriodHighBits))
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

    // v > 0 with all but its `bits` leading significant bits cleared.
    static double LeadingBits(double v, int bits)
    {
        const std::uint64_t dropped = (std::uint64_t{1} << (DBL_MANT_DIG - bits)) - 1;
        return BitCast<double>(BitCast<std::uint64_t>(v) & ~dropped);
    }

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
