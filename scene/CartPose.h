#pragma once

#include "scene/SceneGeometry.h"

namespace scene {

// Where the cart stands in one frame: wheels, body and axle dots, all in pixels.
struct CartPose {
    std::int32_t LeftAxle = 0;  // xa = nearest(CartX)
    std::int32_t RightAxle = 0; // xb = nearest(xa + Wheelbase)
    std::int32_t DotRow = 0;    // yd = nearest(baseline - WheelRadius)
    double RollAngle = 0;       // from the reduced position of xa; the double evaluation's where the wheels take it
    raster::PixelRect Body;
    WheelPolygon LeftWheel;
    WheelPolygon RightWheel;
    raster::PixelRect LeftDot;
    raster::PixelRect RightDot;
};

CartPose ComputeCartPose(const SceneGeometry& geometry, double cartX, int baseline);

// The rows the cart can cover wherever it stands: body, wheels and axle dots.
raster::IndexRange CartRows(const SceneGeometry& geometry, int baseline);

// xb for the cart at cartX: nearest(xa + Wheelbase), the sum formed as a real number.
std::int32_t RightAxleColumn(const SceneGeometry& geometry, double cartX);

} // namespace scene
