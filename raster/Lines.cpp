// Lines: move to, line to and polylines, by the line rule (RasterMath.h), clipped to a range of
// pixel indices before any pixel is walked. Lines of one or two pixels are drawn inline
// (SurfacePixels.h); longer ones here.

#include "raster/Surface.h"

#include "raster/RasterMath.h"
#include "raster/SurfacePixels.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace raster {

void Surface::MoveTo(std::int32_t x, std::int32_t y)
{
    m_current = {x, y};
}

void Surface::LineTo(std::int32_t x, std::int32_t y)
{
    DrawLine(m_current, {x, y});
    m_current = {x, y};
}

void Surface::Polyline(std::span<const PixelPoint> points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i]);
    if (!points.empty())
        m_current = points.back();
}

// Pixels i = 0..n-1 (the end point excluded): major coordinate start + i in the line's
// direction, minor coordinate by the line rule (LineMinorOffset). n > 2 here.
void Surface::DrawLongLine(PixelPoint from, PixelPoint to)
{
    const std::int64_t dx = std::int64_t{to.X} - from.X;
    const std::int64_t dy = std::int64_t{to.Y} - from.Y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t n = xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t major0 = xMajor ? from.X : from.Y;
    const std::int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t majorLow = xMajor ? m_clipLeft : m_clipTop;
    const std::int64_t majorHigh = xMajor ? m_clipRight : m_clipBottom;
    const std::int64_t minor0 = xMajor ? from.Y : from.X;
    const std::int64_t d = xMajor ? dy : dx;
    const std::int64_t minorLow = xMajor ? m_clipTop : m_clipLeft;
    const std::int64_t minorHigh = xMajor ? m_clipBottom : m_clipRight;

    // Clip first: the pixels inside the clip are one range of i.
    IndexRange inside = Intersection(IndexRange{0, n}, {step > 0 ? majorLow - major0 : major0 - majorHigh,
                                                        (step > 0 ? majorHigh - major0 : major0 - majorLow) + 1});
    if (inside.Empty())
        return;
    const std::int64_t minorEnd = minor0 + d;
    if (std::max(minor0, minorEnd) < minorLow || std::min(minor0, minorEnd) > minorHigh)
        return; // both ends on one side of the clip: so is every pixel between
    // (Where both ends' minor coordinates are inside, so are all between.)
    const bool clipsMinor = minor0 < minorLow || minor0 > minorHigh || minorEnd < minorLow || minorEnd > minorHigh;
    // The minor offsets from pixel inside.First on; none where the clip leaves no pixel.
    const auto offsets = [&](const auto& offset) -> std::optional<CeilStepper> {
        if (clipsMinor) {
            inside = Intersection(inside, offset.Within(minorLow - minor0, minorHigh - minor0));
            if (inside.Empty())
                return std::nullopt;
        }
        return CeilStepper(offset, inside.First);
    };
    // Every i lies below n, and the bounds given to Within are these differences.
    const bool small = FitsSmall(n) && FitsSmall(d) && FitsSmall(minorLow - minor0) && FitsSmall(minorHigh - minor0);
    std::optional<CeilStepper> minor = small ? offsets(LineMinorOffset<std::int64_t>(d, n)) : offsets(LineMinorOffset<Int128>(d, n));
    if (!minor)
        return;
    // Walked by address: each step goes one pixel along the major axis and across by the offset's
    // change, and none goes past the last pixel, which may be the buffer's.
    const auto address = [&](std::int64_t i, std::int64_t offset) {
        const std::int64_t major = major0 + step * i;
        const std::int64_t other = minor0 + offset;
        return xMajor ? PixelAddress(major, other) : PixelAddress(other, major);
    };
    std::uint32_t* pixel = address(inside.First, minor->Value());
    const std::int64_t majorStride = xMajor ? step : step * m_stride;
    const std::int64_t minorStride = xMajor ? m_stride : 1;
    const std::uint32_t pen = m_pen;
    for (std::int64_t i = inside.First;;) {
        KANTROLLBAHN_CHECK(pixel == address(i, minor->Value()));
        *pixel = pen;
        if (++i == inside.End)
            break;
        pixel += majorStride + minor->Next() * minorStride;
    }
}

} // namespace raster
