#include "AnimationState.h"

#include "CartPose.h"
#include "ReadBounded.h"
#include "Surface.h"

namespace animation {
namespace {

constexpr double SpeedDivisor = 10.0;

} // namespace

double SpeedFromText(std::u16string_view text)
{
    return static_cast<double>(ReadBounded(text, MinSpeedValue, MaxSpeedValue)) / SpeedDivisor;
}

double WrapAround(double cartX, const scene::DrawnCart& drawn, int width)
{
    // Compared as real numbers: the threshold keeps the wheelbase's fraction.
    const long double threshold = width + static_cast<long double>(drawn.Wheelbase) + 60.0L;
    if (drawn.RightAxle > threshold)
        return -drawn.Wheelbase - 40.0;
    return cartX;
}

double Redraw(scene::Surface& surface, const scene::FrameInput& input)
{
    return WrapAround(input.CartX, scene::DrawFrame(surface, input), surface.Width());
}

double TickUnseen(double cartX, double speed, const scene::SceneGeometry& geometry, int width)
{
    const double moved = Tick(cartX, speed);
    const scene::DrawnCart cart{scene::RightAxleColumn(geometry, moved), geometry.Wheelbase};
    return WrapAround(moved, cart, width);
}

Redrawn Redraw(scene::Surface& surface, const scene::FrameInput& input, scene::FrameStore& store)
{
    const scene::FrameUpdate update = store.Draw(surface, input);
    return {WrapAround(input.CartX, update.Cart, surface.Width()), update.Changed};
}

} // namespace animation
