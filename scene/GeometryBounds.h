#pragma once

// Private to scene/: bounds of the geometry over every corner count and size value the fields
// allow, worked out from their ranges when compiling. The precision argument of
// QuickEvaluation.h rests on them, so that a range widened past what the argument allows stops
// the build there rather than moving a pixel. Each bound is the extreme of a closed form of
// the geometry (R = 3 s, r = c R, h = r arcosh(R / r)) over the ranges; h grows with s, so the
// sizes take their ends and only the corner counts are searched.

#include "fields/FieldRanges.h"
#include "scene/SceneGeometry.h"

#include <algorithm>
#include <numbers>

namespace scene::detail {

// The standard library's functions do not run at compile time: series, exact to a few ulps for
// the arguments here (all below 4 in magnitude).
namespace series {

constexpr double Exp(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= x / k;
        sum += term;
    }
    return sum;
}

constexpr double Cos(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 20; ++k) {
        term *= -x * x / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}

// Newton's steps from above, for x > 0.
constexpr double Sqrt(double x)
{
    double root = std::max(x, 1.0);
    for (int step = 0; step < 60; ++step)
        root = (root + x / root) / 2;
    return root;
}

// 2 artanh((x - 1) / (x + 1)), for x > 0.
constexpr double Log(double x)
{
    const double t = (x - 1) / (x + 1);
    double sum = 0.0;
    double power = t;
    for (int k = 0; k < 100; ++k) {
        sum += power / (2 * k + 1);
        power *= t * t;
    }
    return 2 * sum;
}

constexpr double ArcCosh(double x) { return Log(x + Sqrt((x - 1) * (x + 1))); }
constexpr double Cosh(double x) { return (Exp(x) + Exp(-x)) / 2; }

} // namespace series

template <typename F>
constexpr double LargestOverCornerCounts(F f)
{
    double largest = f(fields::CornerCount.Min);
    for (int n = fields::CornerCount.Min + 1; n <= fields::CornerCount.Max; ++n)
        largest = std::max(largest, f(n));
    return largest;
}

template <typename F>
constexpr double SmallestOverCornerCounts(F f)
{
    return -LargestOverCornerCounts([f](int n) { return -f(n); });
}

// c = cos(pi / n).
constexpr double CosHalfAngleOf(int n) { return series::Cos(std::numbers::pi / n); }

// h, as ComputeSceneGeometry works it out up to its rounding.
constexpr double HalfArcWidthOf(int n, int s)
{
    const double c = CosHalfAngleOf(n);
    return c * (3.0 * s) * series::ArcCosh(1 / c);
}

// The road's period 2h (11.63 and 237.05).
inline constexpr double MinPeriod = SmallestOverCornerCounts([](int n) { return 2 * HalfArcWidthOf(n, fields::SizeValue.Min); });
inline constexpr double MaxPeriod = LargestOverCornerCounts([](int n) { return 2 * HalfArcWidthOf(n, fields::SizeValue.Max); });

// R = 3 s (180); R_w, r and c R are smaller.
inline constexpr double MaxRadius = 3.0 * fields::SizeValue.Max;

// 1 / c = R / r (2): how far a corner moves for a pixel of the reduced position, at most.
inline constexpr double MaxSecant = LargestOverCornerCounts([](int n) { return 1 / CosHalfAngleOf(n); });

// |u| = |x'| / (R_w c) with |x'| <= h (1.36): at an arc end h / (R c) = arcosh(1 / c), and
// R / R_w is largest at the smallest size.
inline constexpr double MaxArcArgument = LargestOverCornerCounts([](int n) {
    const double R = 3.0 * fields::SizeValue.Min;
    return series::ArcCosh(1 / CosHalfAngleOf(n)) * R / WheelRadiusFor(n, R);
});
inline constexpr double MaxCosh = series::Cosh(MaxArcArgument); // 2.08

} // namespace scene::detail
