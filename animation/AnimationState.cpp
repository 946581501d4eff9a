/*
 * Works out where the next tick starts: a redraw draws the cart where it stands and wraps only the
 * position it returns.
 */
#include "animation/AnimationState.h"

#include "raster/Surface.h"
#include "scene/CartPose.h"

namespace animation {

double WrapAround(double cartX, const scene::SceneGeometry& geometry, int width)
{
    // Compared as real numbers: the threshold keeps the wheelbase's fraction.
    const long double threshold = width + static_cast<long double>(geometry.Wheelbase) + 60.0L;
    // Width 1006 and wheelbase 100 give 1166: an axle at 1166 stays, one at 1167 sends the cart to
    // -140.
    if (scene::RightAxleColumn(geometry, cartX) > threshold)
        return -geometry.Wheelbase - 40.0;
    return cartX;
}

double TickUnseen(double cartX, double speed, const scene::SceneGeometry& geometry, int width)
{
    return WrapAround(Tick(cartX, speed), geometry, width);
}

Redrawn Redraw(raster::Surface& surface, const scene::FrameInput& input, scene::FrameStore& store)
{
    const raster::PixelRect changed = store.Draw(surface, input);
    return {WrapAround(input.CartX, store.Geometry(), surface.Width()), changed};
}

} // namespace animation
