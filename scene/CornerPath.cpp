#include "scene/CornerPath.h"

#include "check/Check.h"
#include "raster/Surface.h"
#include "scene/Colors.h"
#include "scene/QuickEvaluation.h"

#include <algorithm>
#include <array>
#include <cmath>

// A point is defined in long double like the geometry (theta stored as a double, the pixel
// rounded from the extended value) and found in double unless a tie is near. No -1.0 lift,
// unlike the wheel corners: the path runs one row below the drawn corner.

namespace scene {

namespace {

using Extended = long double;

// The row of the traced corner when its vertex angle has this sine.
std::int32_t CornerPathRow(const SceneGeometry& g, Extended sine, int baseline)
{
    const Extended Rw = g.WheelRadius;
    return Nearest(sine * Rw + (baseline - Rw));
}

} // namespace

raster::PixelPoint CornerPathPointExtended(const SceneGeometry& g, int axle, int baseline)
{
    const ReducedPosition reduced = ReducePosition(g, axle);
    const double roll = RollAngle(g, reduced.Position);
    const double theta = static_cast<double>(roll - reduced.Count * Extended(g.CentralAngle) + g.Phase);
    const Extended Rw = g.WheelRadius;
    return {
        Nearest(std::cos(Extended(theta)) * Rw + axle),
        CornerPathRow(g, std::sin(Extended(theta)), baseline),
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

} // namespace

raster::PixelPoint CornerPathPoint(const SceneGeometry& g, int axle, int baseline)
{
    std::vector<raster::PixelPoint> point;
    AppendCornerPathPoints(g, axle, axle, baseline, point);
    return point.front();
}

void AppendCornerPathPoints(const SceneGeometry& g, int first, int last, int baseline, std::vector<raster::PixelPoint>& points)
{
    KANTROLLBAHN_CHECK(std::abs(baseline) <= detail::MaxQuickPosition);
    constexpr int Capacity = detail::ArcBlock::Capacity;
    detail::ArcWalk walk(g, 1.0 / (g.WheelRadius * g.CosHalfAngle));
    TurnOfCount turnOf(g);
    detail::ArcBlock block;
    std::array<double, Capacity> turnCos;
    std::array<double, Capacity> turnSin;
    std::array<double, Capacity> x;
    std::array<double, Capacity> y;
    for (std::int64_t start = first; start <= last; start += block.Size) {
        const int size = static_cast<int>(std::min<std::int64_t>(last - start + 1, Capacity));
        walk.Next(static_cast<std::int32_t>(start), size, block);
        for (int i = 0; i < size; ++i) {
            const detail::CosSin& turn = turnOf(block.Count[i]);
            turnCos[i] = turn.Cos;
            turnSin[i] = turn.Sin;
        }
        for (int i = 0; i < size; ++i) {
            // theta = phi - count gamma + psi, with phi = atan(sinh u), whose cosine is
            // 1 / cosh u = 2 / (e^u + e^-u) and whose sine is tanh u = (e^u - e^-u) / (e^u + e^-u):
            // no atan, and the angle sum with the turn of corner count mod n (the corner traced
            // over this arc) instead of a cosine and a sine per point.
            const double inverse = 1.0 / (block.Up[i] + block.Down[i]);
            const detail::CosSin theta = detail::AngleSum({2.0 * inverse, (block.Up[i] - block.Down[i]) * inverse}, {turnCos[i], turnSin[i]});
            x[i] = theta.Cos * g.WheelRadius + (block.First + i);
            y[i] = theta.Sin * g.WheelRadius + (baseline - g.WheelRadius);
        }
        const std::size_t at = points.size();
        points.resize(at + static_cast<std::size_t>(size));
        raster::PixelPoint* out = points.data() + at;
        for (int i = 0; i < size; ++i) {
            const auto quickX = detail::PixelClearOfTie(x[i]);
            const auto quickY = detail::PixelClearOfTie(y[i]);
            out[i] = quickX && quickY ? raster::PixelPoint{*quickX, *quickY} : CornerPathPointExtended(g, block.First + i, baseline);
        }
    }
}

// As for the wheels, the rows of sines -1 and 1 bound all others.
raster::IndexRange CornerPathRows(const SceneGeometry& g, int baseline)
{
    return {CornerPathRow(g, -1.0L, baseline), CornerPathRow(g, 1.0L, baseline) + 1};
}

std::vector<raster::PixelPoint> CornerPathPoints(const SceneGeometry& g, int last, int baseline)
{
    const int end = std::max(last, CornerPathStart);
    std::vector<raster::PixelPoint> points;
    points.reserve(static_cast<std::size_t>(end - CornerPathStart) + 1);
    AppendCornerPathPoints(g, CornerPathStart, end, baseline, points);
    return points;
}

void DrawCornerPath(raster::Surface& surface, std::span<const raster::PixelPoint> points)
{
    surface.SetPenColor(Red);
    surface.Polyline(points);
}

} // namespace scene
