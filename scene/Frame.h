#pragma once

#include "CartPose.h"
#include "SceneGeometry.h"

#include <span>

namespace scene {

class Surface;

struct FrameInput {
    int CornerCount = 4;  // already read and clamped
    int SizeValue = 25;   // already read and clamped
    double CartX = 80.0;
    bool ShowCornerPath = false;
};

inline int Baseline(int height) { return height - 80; }

// The road polygon: columns -1..W, then (W + 1, H) and (-1, H); `out` holds W + 4 points.
void RoadOutline(const SceneGeometry& geometry, int width, int height, std::span<PixelPoint> out);

// Once the right axle is past the right edge by more than wheelbase + 60, the cart goes
// back beyond the left edge; otherwise the position is returned unchanged.
double WrapCartX(const SceneGeometry& geometry, const CartPose& pose, double cartX, int width);

// Draws one whole frame onto a white surface and returns CartX as the wrap-around leaves it.
double DrawFrame(Surface& surface, const FrameInput& input);

} // namespace scene
