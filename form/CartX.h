#pragma once

// Where the cart stands: the x of the left wheel's axle in the drawing area, in pixels.
// The handlers move it and the redraw puts it back beyond the left edge once it has left.
extern double CartX;
