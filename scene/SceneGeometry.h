#pragma once

#include "FieldRanges.h"
#include "PixelPoint.h"

#include <array>
#include <span>

namespace scene {

// Everything derived from corner count n and size value s, in the order it is computed.
// Intermediates are evaluated in long double; each field is stored as a double.
struct SceneGeometry {
    int CornerCount = 0;
    int SizeValue = 0;
    double Phase = 0;        // psi
    double SideLength = 0;
    double CentralAngle = 0; // gamma = 2 pi / n
    double Circumradius = 0; // R
    double Inradius = 0;     // r
    double CosHalfAngle = 0; // c = cos(pi / n)
    double HalfArcWidth = 0; // h: one road arc is 2h wide
    double Wheelbase = 0;    // 4h
    double WheelRadius = 0;  // R - 1 for n = 3, otherwise R
};

double PhaseOffset(int cornerCount);
SceneGeometry ComputeSceneGeometry(int cornerCount, int sizeValue);

// Height of the road above the baseline at an integer column of -1 or more.
double RoadHeight(const SceneGeometry& geometry, int column);
PixelPoint RoadPoint(const SceneGeometry& geometry, int column, int baseline);
// RoadPoint for out.size() columns from firstColumn on, faster than one by one.
void RoadPoints(const SceneGeometry& geometry, int firstColumn, int baseline, std::span<PixelPoint> out);

struct ReducedPosition {
    double Position = 0; // within [-h, h]
    int Count = 0;       // minus the number of whole periods taken off
};
ReducedPosition ReducePosition(const SceneGeometry& geometry, double position);

double RollAngle(const SceneGeometry& geometry, double reducedPosition);

// The corners of one wheel, corner 0 first; Count is the corner count.
struct WheelPolygon {
    std::array<PixelPoint, fields::CornerCount.Max> Corners{};
    int Count = 0;
    std::span<const PixelPoint> Points() const { return {Corners.data(), static_cast<std::size_t>(Count)}; }
};
WheelPolygon WheelCorners(const SceneGeometry& geometry, double rollAngle, double centreX, int baseline);

// The same corners evaluated in extended precision throughout; WheelCorners gives the same
// pixels, faster.
WheelPolygon WheelCornersExtended(const SceneGeometry& geometry, double rollAngle, double centreX, int baseline);

} // namespace scene
