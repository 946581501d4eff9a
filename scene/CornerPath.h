#pragma once

#include "scene/SceneGeometry.h"

#include <span>
#include <vector>

namespace raster {
class Surface;
}

namespace scene {

// The path starts with the axle at this column, whatever the cart position.
inline constexpr int CornerPathStart = -100;

// The traced corner's pixel while the axle stands at column `axle`.
raster::PixelPoint CornerPathPoint(const SceneGeometry& geometry, int axle, int baseline);

// The same point evaluated in extended precision throughout; CornerPathPoint gives the same
// pixels, faster.
raster::PixelPoint CornerPathPointExtended(const SceneGeometry& geometry, int axle, int baseline);

// The rows the path's points can take, wherever it ends.
raster::IndexRange CornerPathRows(const SceneGeometry& geometry, int baseline);

// CornerPathPoint for the axle columns first..last, appended in that order.
void AppendCornerPathPoints(const SceneGeometry& geometry, int first, int last, int baseline, std::vector<raster::PixelPoint>& points);

// Points for axle positions -100..last; just the first one when last <= -100.
std::vector<raster::PixelPoint> CornerPathPoints(const SceneGeometry& geometry, int last, int baseline);

// Red open polyline through the points (at least one), as CornerPathPoints gives them.
void DrawCornerPath(raster::Surface& surface, std::span<const raster::PixelPoint> points);

} // namespace scene
