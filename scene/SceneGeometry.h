#pragma once

#include "fields/FieldRanges.h"
#include "raster/IndexRange.h"
#include "raster/PixelPoint.h"
#include "scene/ExtendedBits.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

namespace scene {

// Real value to pixel: nearest integer, halves to even. Takes the extended value of the
// expression, because rounding it to double first would round twice and move ties.
inline std::int32_t Nearest(long double value)
{
#if LDBL_MANT_DIG == 113
    static_assert(std::endian::native == std::endian::little);
    const auto halves = detail::BitCast<std::array<std::uint64_t, 2>>(value);
    if (const std::optional<std::int32_t> nearest = detail::NearestOfBinary128(halves[1], halves[0]))
        return *nearest;
#endif
    return static_cast<std::int32_t>(std::llrint(value));
}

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

// R_w, the radius of the drawn wheels: one pixel less than R for three corners.
template <typename Real>
constexpr Real WheelRadiusFor(int cornerCount, Real circumradius)
{
    return cornerCount == 3 ? circumradius - 1 : circumradius;
}

double PhaseOffset(int cornerCount);
SceneGeometry ComputeSceneGeometry(int cornerCount, int sizeValue);

// Height of the road above the baseline at an integer column of -1 or more.
double RoadHeight(const SceneGeometry& geometry, int column);
raster::PixelPoint RoadPoint(const SceneGeometry& geometry, int column, int baseline);
// RoadPoint for out.size() columns from firstColumn on, faster than one by one.
void RoadPoints(const SceneGeometry& geometry, int firstColumn, int baseline, std::span<raster::PixelPoint> out);

struct ReducedPosition {
    double Position = 0; // within [-h, h]
    int Count = 0;       // minus the number of whole periods taken off
};
ReducedPosition ReducePosition(const SceneGeometry& geometry, double position);

double RollAngle(const SceneGeometry& geometry, double reducedPosition);

// The corners of one wheel, corner 0 first; Count is the corner count.
struct WheelPolygon {
    std::array<raster::PixelPoint, fields::CornerCount.Max> Corners{};
    int Count = 0;
    std::span<const raster::PixelPoint> Points() const { return {Corners.data(), static_cast<std::size_t>(Count)}; }
};
WheelPolygon WheelCorners(const SceneGeometry& geometry, double rollAngle, double centreX, int baseline);

// The same corners evaluated in extended precision throughout; WheelCorners gives the same
// pixels, faster.
WheelPolygon WheelCornersExtended(const SceneGeometry& geometry, double rollAngle, double centreX, int baseline);

// The rows a wheel's corners can take at any roll angle and centre.
raster::IndexRange WheelRows(const SceneGeometry& geometry, int baseline);

} // namespace scene
