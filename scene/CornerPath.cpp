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

namespace {

// The corner's turn for one period count, looked up again only when the count changes: along
// a run of axle columns it changes once per arc.
class TurnOfCount {
public:
    explicit TurnOfCount(const SceneGeometry& g)
        : m_geometry(g)
    {
    }

    const detail::CosSin& operator()(int count)
    {
        if (!m_turn || count != m_count) {
            m_count = count;
            m_turn = &detail::CornerTurn(m_geometry, count);
        }
        return *m_turn;
    }

private:
    const SceneGeometry& m_geometry;
    int m_count = 0;
    const detail::CosSin* m_turn = nullptr;
};

// The corner traced over one arc keeps its turn, and e^u steps along the arc: both are
// carried from one axle column to the next.
struct AlongThePath {
    explicit AlongThePath(const SceneGeometry& g)
        : TurnOf(g)
        , Walk(g, 1.0 / (g.WheelRadius * g.CosHalfAngle))
    {
    }
    TurnOfCount TurnOf;
    detail::ArcWalk Walk;
};

PixelPoint QuickCornerPathPoint(const SceneGeometry& g, int axle, int baseline, AlongThePath& along)
{
    const auto e = along.Walk.At(axle);
    if (!e)
        return CornerPathPointExtended(g, axle, baseline);
    // theta = phi - count gamma + psi, with phi = atan(sinh u), whose cosine is
    // 1 / cosh u = 2 / (e^u + e^-u) and whose sine is tanh u = (e^u - e^-u) / (e^u + e^-u):
    // no atan, and the angle sum with the turn of corner count mod n (the corner traced over
    // this arc) instead of a cosine and a sine per point.
    const double inverse = 1.0 / (e->Up + e->Down);
    const detail::CosSin roll{2.0 * inverse, (e->Up - e->Down) * inverse};
    const detail::CosSin theta = detail::AngleSum(roll, along.TurnOf(e->Reduced.Count));
    const auto x = detail::PixelClearOfTie(theta.Cos * g.WheelRadius + axle);
    const auto y = detail::PixelClearOfTie(theta.Sin * g.WheelRadius + (baseline - g.WheelRadius));
    if (!x || !y)
        return CornerPathPointExtended(g, axle, baseline);
    return {*x, *y};
}

} // namespace

PixelPoint CornerPathPoint(const SceneGeometry& g, int axle, int baseline)
{
    AlongThePath along(g);
    return QuickCornerPathPoint(g, axle, baseline, along);
}

void AppendCornerPathPoints(const SceneGeometry& g, int first, int last, int baseline, std::vector<PixelPoint>& points)
{
    AlongThePath along(g);
    for (int axle = first; axle <= last; ++axle)
        points.push_back(QuickCornerPathPoint(g, axle, baseline, along));
}

std::vector<PixelPoint> CornerPathPoints(const SceneGeometry& g, int last, int baseline)
{
    const int end = std::max(last, CornerPathStart);
    std::vector<PixelPoint> points;
    points.reserve(static_cast<std::size_t>(end - CornerPathStart) + 1);
    AppendCornerPathPoints(g, CornerPathStart, end, baseline, points);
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
