#pragma once

#include "CartPose.h"
#include "SceneGeometry.h"

#include <span>

namespace scene {

class Surface;

struct FrameInput {
    int CornerCount = 4;  // already read and clamped
    int SizeValue = 25;   // already read and clamped
    double CartX = 0;
    bool ShowCornerPath = false;
};

inline int Baseline(int height) { return height - 80; }

// The road polygon: columns -1..W, then (W + 1, H) and (-1, H); `out` holds W + 4 points.
void RoadOutline(const SceneGeometry& geometry, int width, int height, std::span<PixelPoint> out);

// Where the drawn cart stands, as much as deciding on the wrap-around needs.
struct DrawnCart {
    std::int32_t RightAxle = 0;
    double Wheelbase = 0;
};

// Draws one whole frame onto a white surface.
DrawnCart DrawFrame(Surface& surface, const FrameInput& input);

} // namespace scene
