#pragma once

// Private to raster/: what every primitive of the surface shares. Coordinates are widened to
// 64 bits on entry, so that differences of 32-bit values cannot overflow; products of
// differences, which need up to 66 bits, are formed in 128 bits (RasterMath.h). Every shape is
// clipped to the clip rectangle before any pixel is walked. These are inline: the scan loops of
// each primitive's own file call them for every pixel or span.

#include "check/Check.h"
#include "raster/RasterMath.h"
#include "raster/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace raster {

inline std::uint32_t* Surface::Row(std::int64_t y) const
{
    return m_pixels + y * m_stride;
}

inline std::uint32_t* Surface::PixelAddress(std::int64_t x, std::int64_t y) const
{
    KANTROLLBAHN_CHECK(x >= m_clipLeft && x <= m_clipRight && y >= m_clipTop && y <= m_clipBottom);
    return Row(y) + x;
}

inline void Surface::PenPixel(std::int64_t x, std::int64_t y)
{
    *PixelAddress(x, y) = m_pen;
}

inline void Surface::PenPixelIfInside(std::int64_t x, std::int64_t y)
{
    if (x >= m_clipLeft && x <= m_clipRight && y >= m_clipTop && y <= m_clipBottom)
        PenPixel(x, y);
}

// Sets `count` pixels from `first` on, four to a 16-byte store and the last four overlapping the
// stores before them: the spans of a wheel or a dot are a few dozen pixels, for which a vectorized
// fill spends more on its set-up than on its stores, WebAssembly's most of all.
inline void FillPixels(std::uint32_t* first, std::int64_t count, std::uint32_t pixel)
{
    if (count < 4) {
        for (std::int64_t i = 0; i < count; ++i)
            first[i] = pixel;
        return;
    }
    using Four = std::uint32_t __attribute__((vector_size(16)));
    const Four four = {pixel, pixel, pixel, pixel};
    std::uint32_t* const lastFour = first + count - 4;
    for (std::uint32_t* p = first; p < lastFour; p += 4)
        std::memcpy(p, &four, sizeof four);
    std::memcpy(lastFour, &four, sizeof four);
}

inline void Surface::PenSpan(std::int64_t y, std::int64_t x1, std::int64_t x2)
{
    x1 = std::max<std::int64_t>(x1, m_clipLeft);
    x2 = std::min<std::int64_t>(x2, m_clipRight);
    if (y < m_clipTop || y > m_clipBottom || x1 > x2)
        return;
    FillPixels(Row(y) + x1, x2 - x1 + 1, m_pen);
}

inline void Surface::BrushSpan(std::int64_t y, std::int64_t x1, std::int64_t x2)
{
    x1 = std::max<std::int64_t>(x1, m_clipLeft);
    x2 = std::min<std::int64_t>(x2, m_clipRight);
    if (y < m_clipTop || y > m_clipBottom || x1 > x2)
        return;
    std::uint32_t* row = Row(y);
    if (m_brushStyle == BrushStyle::Solid) {
        FillPixels(row + x1, x2 - x1 + 1, m_brush);
        return;
    }
    // Forward-diagonal hatch, anchored at the image's origin: only where (x - y) mod 8 = 0.
    for (std::int64_t x = x1 + Mod8(y - x1); x <= x2; x += 8)
        row[x] = m_brush;
}

// Most segments of the road and the corner path cover one or two pixels, and are drawn here,
// inline, without the stepping set-up of DrawLongLine. Pixel 0 of every line is its start
// point; pixel 1 of a two-pixel line is the midpoint, its minor half step rounded toward minus
// infinity (the major coordinate moves by exactly 1, so it rounds alike).
inline void Surface::DrawLine(PixelPoint from, PixelPoint to)
{
    const std::int64_t dx = std::int64_t{to.X} - from.X;
    const std::int64_t dy = std::int64_t{to.Y} - from.Y;
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    if (n > 2) {
        DrawLongLine(from, to);
        return;
    }
    if (n >= 1)
        PenPixelIfInside(from.X, from.Y);
    if (n == 2)
        PenPixelIfInside(from.X + (dx >> 1), from.Y + (dy >> 1));
}

} // namespace raster
