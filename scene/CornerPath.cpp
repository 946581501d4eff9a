#include "CornerPath.h"

#include "Colors.h"
#include "QuickEvaluation.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>

// A point is defined in long double like the geometry (theta stored as a double, the pixel
// rounded from the extended value) and found in double unless a tie is near. No -1.0 lift,
// unlike the wheel corners: the path runs one row below the drawn corner.

namespace scene {

namespace {

using Extended = long double;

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
    // theta = phi - count gamma + psi, with phi = atan(sinh u), whose cosine is
    // 1 / cosh u = 2e / (e^2 + 1) and whose sine is tanh u = (e^2 - 1) / (e^2 + 1), e = exp(u):
    // one exp, no atan, and the angle sum with the turn of corner count mod n (the corner
    // traced over this arc) instead of a cosine and a sine per point.
    const double e = std::exp(reduced->Position / (g.WheelRadius * g.CosHalfAngle));
    const double eSquared = e * e;
    const double inverse = 1.0 / (eSquared + 1.0);
    const detail::CosSin roll{2.0 * e * inverse, (eSquared - 1.0) * inverse};
    const detail::CosSin theta = detail::AngleSum(roll, detail::CornerTurn(g, reduced->Count));
    const auto x = detail::PixelClearOfTie(theta.Cos * g.WheelRadius + axle);
    const auto y = detail::PixelClearOfTie(theta.Sin * g.WheelRadius + (baseline - g.WheelRadius));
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
