#include "CornerPath.h"

#include "Colors.h"
#include "QuickEvaluation.h"
#include "Surface.h"

#include <algorithm>
#include <array>
#include <cmath>

// A point is defined in long double like the geometry (theta stored as a double, the pixel
// rounded from the extended value) and found in double unless a tie is near. No -1.0 lift,
// unlike the wheel corners: the path runs one row below the drawn corner.

namespace scene {

namespace {

using Extended = long double;

// Cosine and sine of the part of theta that stays fixed while the axle crosses one arc,
// psi - count gamma. gamma and psi depend on n alone, and n gamma is 2 pi up to a rounding
// that QuickEvaluation.h bounds, so the turn repeats with the count modulo n: one table entry
// per corner count and remainder.
struct ArcTurn {
    double Cos = 0;
    double Sin = 0;
};

const ArcTurn& ArcTurnOf(const SceneGeometry& g, int count)
{
    using Table = std::array<std::array<ArcTurn, MaxCornerCount>, MaxCornerCount + 1>;
    static const Table table = [] {
        Table turns{};
        for (int n = MinCornerCount; n <= MaxCornerCount; ++n) {
            const SceneGeometry sample = ComputeSceneGeometry(n, MinSizeValue);
            for (int m = 0; m < n; ++m) {
                const Extended turn = sample.Phase - m * Extended(sample.CentralAngle);
                turns[n][m] = {static_cast<double>(std::cos(turn)), static_cast<double>(std::sin(turn))};
            }
        }
        return turns;
    }();
    const int n = g.CornerCount;
    return table[n][((count % n) + n) % n];
}

} // namespace

PixelPoint CornerPathPointExtended(const SceneGeometry& g, int axle, int baseline)
{
    const ReducedPosition reduced = ReducePosition(g, axle);
    const double roll = RollAngle(g, reduced.Position);
    const double theta = static_cast<double>(roll - reduced.Count * Extended(g.CentralAngle) + g.Phase);
    const Extended Rw = g.WheelRadius;
    return {
        Nearest(std::cos(Extended(theta)) * Rw + axle),
        Nearest(std::sin(Extended(theta)) * Rw + (baseline - Rw)),
    };
}

PixelPoint CornerPathPoint(const SceneGeometry& g, int axle, int baseline)
{
    const auto reduced = detail::ReduceQuickly(g, axle);
    if (!reduced)
        return CornerPathPointExtended(g, axle, baseline);
    // theta = phi + turn with phi = atan(sinh u), whose cosine is 1 / cosh u = 2e / (e^2 + 1)
    // and whose sine is tanh u = (e^2 - 1) / (e^2 + 1), e = exp(u): one exp, no atan, and the
    // angle sum with the arc's turn instead of a cosine and a sine per point.
    const double e = std::exp(reduced->Position / (g.WheelRadius * g.CosHalfAngle));
    const double eSquared = e * e;
    const double inverse = 1.0 / (eSquared + 1.0);
    const double cosRoll = 2.0 * e * inverse;
    const double sinRoll = (eSquared - 1.0) * inverse;
    const ArcTurn& turn = ArcTurnOf(g, reduced->Count);
    const double cosTheta = cosRoll * turn.Cos - sinRoll * turn.Sin;
    const double sinTheta = sinRoll * turn.Cos + cosRoll * turn.Sin;
    const auto x = detail::PixelClearOfTie(cosTheta * g.WheelRadius + axle);
    const auto y = detail::PixelClearOfTie(sinTheta * g.WheelRadius + (baseline - g.WheelRadius));
    if (!x || !y)
        return CornerPathPointExtended(g, axle, baseline);
    return {*x, *y};
}

std::vector<PixelPoint> CornerPathPoints(const SceneGeometry& g, int last, int baseline)
{
    const int end = std::max(last, CornerPathStart);
    std::vector<PixelPoint> points;
    points.reserve(static_cast<std::size_t>(end - CornerPathStart) + 1);
    for (int j = CornerPathStart; j <= end; ++j)
        points.push_back(CornerPathPoint(g, j, baseline));
    return points;
}

void DrawCornerPath(Surface& surface, std::span<const PixelPoint> points)
{
    surface.SetPenColor(Red);
    surface.MoveTo(points.front().X, points.front().Y);
    for (const PixelPoint& p : points.subspan(1))
        surface.LineTo(p.X, p.Y);
}

} // namespace scene
