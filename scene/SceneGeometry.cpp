#include "scene/SceneGeometry.h"

#include "check/Check.h"
#include "scene/Hyperbolic.h"
#include "scene/QuickEvaluation.h"

#include <array>
#include <cmath>
#include <limits>

// Precision: every expression below is evaluated in long double, in the order and grouping
// of its formula; each named quantity is stored as a double with an explicit cast; pixel
// coordinates come from the extended value through Nearest, never from a double.

namespace scene {

using detail::ArcCosh;
using detail::ArcTan;
using detail::Cosh;
using detail::Pi;
using detail::Sinh;

using Extended = long double;

double PhaseOffset(int cornerCount)
{
    // The table's decimal literals, each the double nearest to its fraction of pi.
    switch (cornerCount) {
    case 3: return 0.5235987755982989;    // pi/6
    case 4: return 0.7853981633974483;    // pi/4
    case 5: return -0.3141592653589793;   // -pi/10
    case 7: return 0.2243994752564138;    // pi/14
    case 8: return 0.39269908169872414;   // pi/8
    case 9: return -0.17453292519943295;  // -pi/18
    default: return 0.0;                  // 6 and 10 to 16
    }
}

SceneGeometry ComputeSceneGeometry(int cornerCount, int sizeValue)
{
    // The fields' readers clamp; the wheel's corner array and the precision argument of
    // QuickEvaluation.h hold only within the ranges.
    KANTROLLBAHN_CHECK(fields::CornerCount.Contains(cornerCount) && fields::SizeValue.Contains(sizeValue));
    KANTROLLBAHN_CHECK(detail::ExtendedPrecisionInForce());
    SceneGeometry g;
    g.CornerCount = cornerCount;
    g.SizeValue = sizeValue;
    const Extended piOverN = Pi / cornerCount;

    g.Phase = PhaseOffset(cornerCount);
    g.SideLength = static_cast<double>(std::sin(piOverN) * 2.0L * Extended(3 * sizeValue));
    g.CentralAngle = static_cast<double>(2.0L * Pi / cornerCount);
    g.Circumradius = static_cast<double>(g.SideLength / (std::sin(piOverN) * 2.0L));
    g.Inradius = static_cast<double>(std::cos(piOverN) * Extended(g.Circumradius));
    g.CosHalfAngle = static_cast<double>(std::cos(piOverN));

    const Extended R = g.Circumradius;
    const Extended r = g.Inradius;
    const Extended c = g.CosHalfAngle;
    g.HalfArcWidth = static_cast<double>(ArcCosh((R - r) / (R * c) + 1.0L) * (R * c));
    g.Wheelbase = static_cast<double>(4.0L * Extended(g.HalfArcWidth));
    g.WheelRadius = static_cast<double>(WheelRadiusFor(cornerCount, R));
    return g;
}

namespace {

// The road's height over the baseline, from cosh of the reduced position over R c.
template <typename Real>
Real HeightFromCosh(const SceneGeometry& g, Real cosh)
{
    const Real R = g.Circumradius;
    const Real r = g.Inradius;
    const Real c = g.CosHalfAngle;
    return (R - r) - (cosh - Real(1)) * (c * R);
}

} // namespace

double RoadHeight(const SceneGeometry& g, int column)
{
    // Columns start at -1 and h exceeds 1, so only the downward steps of the reduction apply.
    const Extended Rc = Extended(g.Circumradius) * g.CosHalfAngle;
    return static_cast<double>(HeightFromCosh(g, Cosh(ReducePosition(g, column).Position / Rc)));
}

void RoadPoints(const SceneGeometry& g, int firstColumn, int baseline, std::span<raster::PixelPoint> out)
{
    KANTROLLBAHN_CHECK(std::abs(baseline) <= detail::MaxQuickPosition);
    detail::ArcWalk walk(g, 1.0 / (g.Circumradius * g.CosHalfAngle));
    detail::ArcBlock block;
    std::array<double, detail::ArcBlock::Capacity> row;
    for (std::size_t done = 0; done < out.size(); done += static_cast<std::size_t>(block.Size)) {
        const auto size = static_cast<int>(std::min<std::size_t>(out.size() - done, detail::ArcBlock::Capacity));
        walk.Next(firstColumn + static_cast<int>(done), size, block);
        for (int i = 0; i < size; ++i)
            row[i] = baseline - HeightFromCosh(g, (block.Up[i] + block.Down[i]) * 0.5);
        for (int i = 0; i < size; ++i) {
            const int column = block.First + i;
            const auto quick = detail::PixelClearOfTie(row[i]);
            out[done + static_cast<std::size_t>(i)] = {column, quick ? *quick : Nearest(Extended(baseline) - RoadHeight(g, column))};
        }
    }
}

raster::PixelPoint RoadPoint(const SceneGeometry& g, int column, int baseline)
{
    raster::PixelPoint point;
    RoadPoints(g, column, baseline, {&point, 1});
    return point;
}

namespace {

// a + b for doubles, evaluated in long double and stored as a double. Where long double has at
// least 2 * 53 + 2 digits, as WebAssembly's binary128 does, that rounds the exact sum once,
// exactly as double addition does, which then computes it without software floating point.
// The x87's 64 digits can round twice, and compute it themselves.
double SumStored(double a, double b)
{
    if constexpr (std::numeric_limits<Extended>::digits >= 2 * std::numeric_limits<double>::digits + 2)
        return a + b;
    else
        return static_cast<double>(Extended(a) + b);
}

} // namespace

ReducedPosition ReducePosition(const SceneGeometry& g, double position)
{
    const double h = g.HalfArcWidth;
    const double period = 2.0 * h; // exact, as 2.0L * h is
    ReducedPosition reduced{position, 0};
    while (reduced.Position > h) {
        reduced.Position = SumStored(reduced.Position, -period);
        --reduced.Count;
    }
    while (-h > reduced.Position) {
        reduced.Position = SumStored(reduced.Position, period);
        ++reduced.Count;
    }
    return reduced;
}

double RollAngle(const SceneGeometry& g, double reducedPosition)
{
    const Extended divisor = Extended(g.WheelRadius) * g.CosHalfAngle;
    return static_cast<double>(ArcTan(Sinh(reducedPosition / divisor)));
}

WheelPolygon WheelCorners(const SceneGeometry& g, double rollAngle, double centreX, int baseline)
{
    if (const std::optional<WheelPolygon> quick = detail::QuickWheelCorners(g, detail::CosSinOf(rollAngle), centreX, baseline))
        return *quick;
    return WheelCornersExtended(g, rollAngle, centreX, baseline);
}

namespace {

// The row of a wheel corner whose vertex angle has this sine. The - 1.0 lifts the drawn wheel
// one pixel above its axle row.
std::int32_t WheelCornerRow(const SceneGeometry& g, Extended sine, int baseline)
{
    const Extended Rw = g.WheelRadius;
    return Nearest(sine * Rw + (baseline - Rw) - 1.0L);
}

} // namespace

WheelPolygon WheelCornersExtended(const SceneGeometry& g, double rollAngle, double centreX, int baseline)
{
    const Extended Rw = g.WheelRadius;
    WheelPolygon wheel;
    wheel.Count = g.CornerCount;
    for (int k = 0; k < g.CornerCount; ++k) {
        const double theta = static_cast<double>(rollAngle - k * Extended(g.CentralAngle) + g.Phase);
        wheel.Corners[k] = {
            Nearest(std::cos(Extended(theta)) * Rw + centreX),
            WheelCornerRow(g, std::sin(Extended(theta)), baseline),
        };
    }
    return wheel;
}

// Every step of the row's formula and its rounding keep the order of the sine, so the rows of
// sines -1 and 1 bound all others.
raster::IndexRange WheelRows(const SceneGeometry& g, int baseline)
{
    return {WheelCornerRow(g, -1.0L, baseline), WheelCornerRow(g, 1.0L, baseline) + 1};
}

namespace detail {

std::optional<WheelPolygon> QuickWheelCorners(const SceneGeometry& g, const CosSin& roll, double centreX, int baseline)
{
    // By the angle sum of the roll angle and each corner's turn, while the centre is near enough
    // for the double sum to keep the margin. The comparison is negated so that a NaN centre,
    // which compares false, is refused too.
    if (!(std::abs(centreX) <= MaxQuickPosition))
        return std::nullopt;
    KANTROLLBAHN_CHECK(std::abs(baseline) <= MaxQuickPosition);
    WheelPolygon wheel;
    wheel.Count = g.CornerCount;
    for (int k = 0; k < g.CornerCount; ++k) {
        const CosSin theta = AngleSum(roll, CornerTurn(g, k));
        const auto x = PixelClearOfTie(theta.Cos * g.WheelRadius + centreX);
        const auto y = PixelClearOfTie(theta.Sin * g.WheelRadius + (baseline - g.WheelRadius) - 1.0);
        if (!x || !y)
            return std::nullopt;
        wheel.Corners[k] = {*x, *y};
    }
    return wheel;
}

const CosSin& CornerTurn(const SceneGeometry& g, int m)
{
    using Table = std::array<std::array<CosSin, fields::CornerCount.Max>, fields::CornerCount.Max + 1>;
    static const Table table = [] {
        Table turns{};
        for (int n = fields::CornerCount.Min; n <= fields::CornerCount.Max; ++n) {
            const SceneGeometry sample = ComputeSceneGeometry(n, fields::SizeValue.Min);
            for (int k = 0; k < n; ++k) {
                const Extended turn = sample.Phase - k * Extended(sample.CentralAngle);
                turns[n][k] = {static_cast<double>(std::cos(turn)), static_cast<double>(std::sin(turn))};
            }
        }
        return turns;
    }();
    const int n = g.CornerCount;
    KANTROLLBAHN_CHECK(fields::CornerCount.Contains(n));
    const int k = m % n; // C++ keeps the sign of m
    return table[n][k < 0 ? k + n : k];
}

} // namespace detail

} // namespace scene
