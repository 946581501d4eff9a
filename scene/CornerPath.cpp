#include "CornerPath.h"

#include "Hyperbolic.h"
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

inline constexpr std::uint32_t Red = 0x0000FF;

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
    const double roll = detail::ArcTan(detail::Sinh(reduced->Position / (g.WheelRadius * g.CosHalfAngle)));
    const double theta = roll - reduced->Count * g.CentralAngle + g.Phase;
    const double x = std::cos(theta) * g.WheelRadius + axle;
    const double y = std::sin(theta) * g.WheelRadius + (baseline - g.WheelRadius);
    if (detail::NearHalf(x) || detail::NearHalf(y))
        return CornerPathPointExtended(g, axle, baseline);
    return {detail::NearestClearOfTie(x), detail::NearestClearOfTie(y)};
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

void DrawCornerPath(Surface& surface, const SceneGeometry& g, int last, int baseline)
{
    surface.SetPenColor(Red);
    const PixelPoint first = CornerPathPoint(g, CornerPathStart, baseline);
    surface.MoveTo(first.X, first.Y);
    for (int j = CornerPathStart + 1; j <= last; ++j) {
        const PixelPoint p = CornerPathPoint(g, j, baseline);
        surface.LineTo(p.X, p.Y);
    }
}

} // namespace scene
