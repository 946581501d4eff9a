#include "scene/Frame.h"

#include "check/Check.h"
#include "raster/Surface.h"
#include "scene/Colors.h"
#include "scene/CornerPath.h"

#include <algorithm>

namespace scene {
namespace {

// Whether every pixel of the surface is white, as the first target of a store must be.
[[maybe_unused]] bool IsWhite(const raster::Surface& surface)
{
    for (int y = 0; y < surface.Height(); ++y) {
        const std::uint32_t* row = surface.Pixels() + static_cast<std::ptrdiff_t>(y) * surface.Stride();
        if (!std::all_of(row, row + surface.Width(), [](std::uint32_t pixel) { return pixel == raster::PixelFromColor(raster::White); }))
            return false;
    }
    return true;
}

// Every pixel of a polygon or an open line through the points lies in this box.
raster::PixelRect BoundsOf(std::span<const raster::PixelPoint> points)
{
    KANTROLLBAHN_CHECK(!points.empty());
    raster::PixelRect box{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
    for (const raster::PixelPoint& p : points)
        box = raster::Union(box, {p.X, p.Y, p.X + 1, p.Y + 1});
    return box;
}

raster::PixelRect CartBounds(const CartPose& pose)
{
    const raster::PixelRect box = raster::Union(pose.Body, raster::Union(pose.LeftDot, pose.RightDot));
    return raster::Union(box, raster::Union(BoundsOf(pose.LeftWheel.Points()), BoundsOf(pose.RightWheel.Points())));
}

// The index of the path point for that axle column; the path's first point for those before.
std::size_t PathIndex(int axle)
{
    return static_cast<std::size_t>(std::max(axle, CornerPathStart) - CornerPathStart);
}

// Body, wheels, the corner path when given and the axle dots, each over the ones before.
void DrawCart(raster::Surface& surface, const CartPose& pose, std::span<const raster::PixelPoint> path)
{
    surface.SetPenColor(Blue);
    surface.SetBrushStyle(raster::BrushStyle::Solid);
    surface.SetBrushColor(BodyFill);
    surface.Rectangle(pose.Body.X1, pose.Body.Y1, pose.Body.X2, pose.Body.Y2);

    surface.SetBrushColor(WheelFill);
    surface.SetPenColor(Red);
    surface.Polygon(pose.LeftWheel.Points());
    surface.Polygon(pose.RightWheel.Points());

    if (!path.empty())
        DrawCornerPath(surface, path);

    surface.SetBrushColor(Black);
    for (const raster::PixelRect& dot : {pose.LeftDot, pose.RightDot})
        surface.Ellipse(dot.X1, dot.Y1, dot.X2, dot.Y2);
}

} // namespace

void RoadOutline(const SceneGeometry& geometry, int width, int height, std::span<raster::PixelPoint> out)
{
    KANTROLLBAHN_CHECK(width >= 0 && out.size() == static_cast<std::size_t>(width) + 4);
    RoadPoints(geometry, -1, Baseline(height), out.first(static_cast<std::size_t>(width) + 2));
    out[static_cast<std::size_t>(width) + 2] = {width + 1, height};
    out[static_cast<std::size_t>(width) + 3] = {-1, height};
}

FrameStore::FrameStore(Use use)
    : m_keepsBand(use == Use::ManyFrames)
{
}

void FrameStore::Rebuild(const Key& key)
{
    m_key = key;
    m_geometry = ComputeSceneGeometry(key.CornerCount, key.SizeValue);
    m_baseline = Baseline(key.Height);
    m_road.resize(static_cast<std::size_t>(key.Width) + 4);
    RoadOutline(m_geometry, key.Width, key.Height, m_road);
    m_path.clear();
    if (!m_keepsBand)
        return;

    // The lines and fills between the points of the cart and the path lie in their rows too.
    const raster::IndexRange rows = raster::Union(CartRows(m_geometry, m_baseline), CornerPathRows(m_geometry, m_baseline));
    m_bandArea = raster::Intersection({0, static_cast<int>(rows.First), key.Width, static_cast<int>(rows.End)},
                                      {0, 0, key.Width, key.Height});
    m_band.resize(static_cast<std::size_t>(m_bandArea.Height()) * static_cast<std::size_t>(key.Width));
}

void FrameStore::DrawRoad(raster::Surface& surface)
{
    surface.SetPenColor(Blue);
    surface.SetBrushColor(RoadHatch);
    surface.SetBrushStyle(raster::BrushStyle::ForwardDiagonal);
    surface.Polygon(m_road);
    if (!m_keepsBand)
        return;

    const std::size_t width = static_cast<std::size_t>(surface.Width());
    for (int y = m_bandArea.Y1; y < m_bandArea.Y2; ++y) {
        const std::uint32_t* row = surface.Pixels() + static_cast<std::ptrdiff_t>(y) * surface.Stride();
        std::copy_n(row, width, m_band.begin() + static_cast<std::ptrdiff_t>((y - m_bandArea.Y1) * width));
    }
}

void FrameStore::RestoreBand(raster::Surface& surface, const raster::PixelRect& area) const
{
    const std::size_t width = static_cast<std::size_t>(surface.Width());
    const raster::PixelRect restored = raster::Intersection(area, m_bandArea);
    for (int y = restored.Y1; y < restored.Y2; ++y) {
        const auto kept = m_band.begin() + static_cast<std::ptrdiff_t>((y - m_bandArea.Y1) * width);
        std::uint32_t* row = surface.Pixels() + static_cast<std::ptrdiff_t>(y) * surface.Stride();
        std::copy(kept + restored.X1, kept + restored.X2, row + restored.X1);
    }
}

std::span<const raster::PixelPoint> FrameStore::PathTo(int leftAxle)
{
    const int last = std::max(leftAxle, CornerPathStart);
    AppendCornerPathPoints(m_geometry, CornerPathStart + static_cast<int>(m_path.size()), last, m_baseline, m_path);
    return std::span<const raster::PixelPoint>(m_path).first(PathIndex(last) + 1);
}

raster::PixelRect FrameStore::Draw(raster::Surface& surface, const FrameInput& input)
{
    const Key key{input.CornerCount, input.SizeValue, surface.Width(), surface.Height()};
    const Target target{surface.Pixels(), surface.Width(), surface.Height(), surface.Stride()};
    const raster::PixelRect whole{0, 0, surface.Width(), surface.Height()};
    const bool targetIsWhite = !m_target.has_value();
    KANTROLLBAHN_CHECK(!targetIsWhite || IsWhite(surface));
    const bool keepsFrame = m_keepsBand && m_target == target && m_key == key;
    if (m_key != key)
        Rebuild(key);

    const CartPose pose = ComputeCartPose(m_geometry, input.CartX, m_baseline);
    const raster::PixelRect cart = CartBounds(pose);
    const bool movedLeft = keepsFrame && pose.LeftAxle < m_leftAxle;
    if (movedLeft) // a reset or a wrap-around: the path ends further left now
        m_path.resize(std::min(m_path.size(), PathIndex(pose.LeftAxle) + 1));
    const std::span<const raster::PixelPoint> path = input.ShowCornerPath ? PathTo(pose.LeftAxle) : std::span<const raster::PixelPoint>{};

    // The frame is restored to road and hatch and drawn again inside `redrawn`; outside it the
    // target already shows this frame.
    raster::PixelRect redrawn = whole;
    raster::PixelRect changed = whole;
    surface.SetClip(whole);
    if (!keepsFrame) {
        if (!targetIsWhite)
            surface.Fill(raster::White);
        DrawRoad(surface);
    } else if (input.ShowCornerPath == m_showsPath && !movedLeft) {
        // The cart moved right or stayed: what differs is under the old cart, the new one and
        // the path's new segments (from the old end point, which they draw for the first time).
        raster::PixelRect area = raster::Union(m_cart, cart);
        if (!path.empty())
            area = raster::Union(area, BoundsOf(path.subspan(PathIndex(m_leftAxle))));
        redrawn = changed = raster::Intersection(area, whole);
        RestoreBand(surface, redrawn);
    } else {
        // Outside the band only the road is ever drawn.
        redrawn = m_bandArea;
        RestoreBand(surface, redrawn);
    }
    surface.SetClip(redrawn);
    DrawCart(surface, pose, path);
    surface.SetClip(whole);

    m_target = target;
    m_leftAxle = pose.LeftAxle;
    m_showsPath = input.ShowCornerPath;
    m_cart = cart;
    return changed;
}

void DrawFrame(raster::Surface& surface, const FrameInput& input)
{
    FrameStore empty(FrameStore::Use::OneFrame);
    empty.Draw(surface, input);
}

} // namespace scene
