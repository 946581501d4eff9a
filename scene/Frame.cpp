#include "Frame.h"

#include "Colors.h"
#include "CornerPath.h"
#include "Surface.h"

#include <vector>

namespace scene {
namespace {

using namespace colors;

void DrawRoad(Surface& surface, const SceneGeometry& geometry)
{
    std::vector<PixelPoint> outline(static_cast<std::size_t>(surface.Width()) + 4);
    RoadOutline(geometry, surface.Width(), surface.Height(), outline);
    surface.SetBrushColor(RoadHatch);
    surface.SetBrushStyle(BrushStyle::ForwardDiagonal);
    surface.Polygon(outline);
}

} // namespace

void RoadOutline(const SceneGeometry& geometry, int width, int height, std::span<PixelPoint> out)
{
    const int baseline = Baseline(height);
    for (int column = -1; column <= width; ++column)
        out[static_cast<std::size_t>(column + 1)] = RoadPoint(geometry, column, baseline);
    out[static_cast<std::size_t>(width) + 2] = {width + 1, height};
    out[static_cast<std::size_t>(width) + 3] = {-1, height};
}

DrawnCart DrawFrame(Surface& surface, const FrameInput& input)
{
    const int baseline = Baseline(surface.Height());
    const SceneGeometry geometry = ComputeSceneGeometry(input.CornerCount, input.SizeValue);

    surface.SetPenColor(Blue);
    DrawRoad(surface, geometry);

    const CartPose pose = ComputeCartPose(geometry, input.CartX, baseline);
    surface.SetBrushStyle(BrushStyle::Solid);
    surface.SetBrushColor(BodyFill);
    surface.Rectangle(pose.Body.X1, pose.Body.Y1, pose.Body.X2, pose.Body.Y2);

    surface.SetBrushColor(WheelFill);
    surface.SetPenColor(Red);
    surface.Polygon(pose.LeftWheel.Points());
    surface.Polygon(pose.RightWheel.Points());

    if (input.ShowCornerPath)
        DrawCornerPath(surface, geometry, pose.LeftAxle, baseline);

    surface.SetBrushColor(Black);
    for (const PixelRect& dot : {pose.LeftDot, pose.RightDot})
        surface.Ellipse(dot.X1, dot.Y1, dot.X2, dot.Y2);

    return {pose.RightAxle, geometry.Wheelbase};
}

} // namespace scene
