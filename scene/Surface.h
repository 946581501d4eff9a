#pragma once

#include "PixelPoint.h"

#include <cstdint>
#include <span>

namespace scene {

// Colours are given as 0xBBGGRR and stored as 0xFFRRGGBB, the layout Qt shows as it is.
constexpr std::uint32_t PixelFromColor(std::uint32_t bgr)
{
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

inline constexpr std::uint32_t White = 0xFFFFFF;

enum class BrushStyle { Solid, ForwardDiagonal };

// Raster drawing with a 1-pixel pen and a solid or hatched brush into a caller's pixel
// buffer. Every primitive clips to the image without error, whatever its coordinates.
class Surface {
public:
    // `stride` is the distance between rows, in pixels.
    Surface(std::uint32_t* pixels, int width, int height, int stride);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void SetPenColor(std::uint32_t bgr);
    void SetBrushColor(std::uint32_t bgr);
    void SetBrushStyle(BrushStyle style);

    void Polygon(std::span<const PixelPoint> points);
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);

private:
    // Every pixel the primitives write goes through these three; spans are inclusive and
    // clipped here, PenPixel takes a pixel already known to be inside.
    void PenPixel(std::int64_t x, std::int64_t y);
    void PenSpan(std::int64_t y, std::int64_t x1, std::int64_t x2);
    void BrushSpan(std::int64_t y, std::int64_t x1, std::int64_t x2);
    std::uint32_t* Row(std::int64_t y) const;

    void DrawLine(PixelPoint from, PixelPoint to);
    void FillPolygon(std::span<const PixelPoint> points);

    std::uint32_t* m_pixels;
    int m_width;
    int m_height;
    int m_stride;
    std::uint32_t m_pen = PixelFromColor(0);
    std::uint32_t m_brush = PixelFromColor(White);
    BrushStyle m_brushStyle = BrushStyle::Solid;
    PixelPoint m_current;
};

} // namespace scene
