/*
 * Keeps the state that the shape methods read while drawing into the caller's buffer: inclusive
 * clip bounds, and pen and brush colours already converted to pixels.
 */
#include "raster/Surface.h"

#include "check/Check.h"
#include "raster/PolygonEdges.h"
#include "raster/SurfacePixels.h"

#include <algorithm>

namespace raster {

Surface::Surface(std::uint32_t* pixels, int width, int height, int stride)
    : m_pixels(pixels)
    , m_width(width)
    , m_height(height)
    , m_stride(stride)
    , m_clipRight(width - 1)
    , m_clipBottom(height - 1)
{
    // With at most one row the stride never leads to another, so any value passes.
    KANTROLLBAHN_CHECK(width >= 0 && height >= 0 && (height <= 1 || stride >= width));
}

// Out of line, where the polygon fill's scratch is a complete type (PolygonEdges.h).
Surface::Surface(Surface&&) noexcept = default;
Surface& Surface::operator=(Surface&&) noexcept = default;
Surface::~Surface() = default;

// Replaces the previous clip rather than narrowing it.
void Surface::SetClip(const PixelRect& clip)
{
    const PixelRect inside = Intersection(clip, {0, 0, m_width, m_height});
    m_clipLeft = inside.X1;
    m_clipTop = inside.Y1;
    // From exclusive to inclusive: X2 = 100 gives 99, and X2 = X1 gives right < left, which draws
    // nothing.
    m_clipRight = inside.X2 - 1;
    m_clipBottom = inside.Y2 - 1;
}

void Surface::Fill(std::uint32_t bgr)
{
    const std::uint32_t pixel = PixelFromColor(bgr);
    // The column test keeps an empty clip from handing std::fill an end before its start.
    for (std::int64_t y = m_clipTop; y <= m_clipBottom && m_clipLeft <= m_clipRight; ++y)
        std::fill(Row(y) + m_clipLeft, Row(y) + m_clipRight + 1, pixel);
}

void Surface::SetPenColor(std::uint32_t bgr)
{
    m_pen = PixelFromColor(bgr);
}

void Surface::SetBrushColor(std::uint32_t bgr)
{
    m_brush = PixelFromColor(bgr);
}

void Surface::SetBrushStyle(BrushStyle style)
{
    m_brushStyle = style;
}

} // namespace raster
