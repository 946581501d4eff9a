#pragma once

#include "scene/Frame.h"

namespace raster {
class Surface;
}

// The arithmetic of the running animation: where the cart starts, how far a tick moves it,
// and where the redraw puts it once it has left the drawing area. Every front end and the
// exporter go through these, so a replay matches the window tick for tick.
namespace animation {

inline constexpr double StartPosition = 80.0;

// A tick moves the cart by the speed; nothing measures elapsed time.
inline double Tick(double cartX, double speed) { return cartX + speed; }

// Once the right axle of the cart drawn at cartX has passed the right edge by more than the
// wheelbase plus 60 pixels, the cart goes back to 40 pixels beyond the left edge; otherwise
// it stays.
double WrapAround(double cartX, const scene::SceneGeometry& geometry, int width);

// A tick followed by a redraw whose frame nobody sees: the same position as Tick and Redraw
// give, from where the cart would be drawn, without drawing it.
double TickUnseen(double cartX, double speed, const scene::SceneGeometry& geometry, int width);

struct Redrawn {
    double CartX = 0;         // where the next tick starts from
    raster::PixelRect Changed; // what may differ from the frame drawn before
};

// Draws the frame for input.CartX through the store, which keeps what the next frame can
// reuse, and returns the position the next tick starts from.
Redrawn Redraw(raster::Surface& surface, const scene::FrameInput& input, scene::FrameStore& store);

} // namespace animation
