#pragma once

#include "raster/PixelFormat.h"
#include "raster/PixelPoint.h"

#include <cstdint>
#include <memory>
#include <span>

namespace raster {

enum class BrushStyle { Solid, ForwardDiagonal };

// Raster drawing with a 1-pixel pen and a solid or hatched brush into a caller's pixel
// buffer. Every primitive clips to the clip rectangle (the whole image unless set) without
// error, whatever its coordinates; clipping removes pixels, it never moves them.
class Surface {
public:
    // `stride` is the distance between rows, in pixels.
    Surface(std::uint32_t* pixels, int width, int height, int stride);
    Surface(Surface&&) noexcept;
    Surface& operator=(Surface&&) noexcept;
    ~Surface();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixel buffer and its row distance in pixels, for copying whole areas.
    std::uint32_t* Pixels() const { return m_pixels; }
    int Stride() const { return m_stride; }

    void SetPenColor(std::uint32_t bgr);
    void SetBrushColor(std::uint32_t bgr);
    void SetBrushStyle(BrushStyle style);

    // Columns X1..X2-1 and rows Y1..Y2-1, cut to the image.
    void SetClip(const PixelRect& clip);

    // The clip rectangle filled with one colour, pen and brush aside.
    void Fill(std::uint32_t bgr);

    void Polygon(std::span<const PixelPoint> points);
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    // MoveTo the first point and LineTo each of the others, in one call.
    void Polyline(std::span<const PixelPoint> points);

private:
    // Every pixel the primitives write goes through these (SurfacePixels.h); spans are
    // inclusive and clipped here, PenPixel and PixelAddress take a pixel already known to be
    // inside the clip, and a walk from PixelAddress stays inside it.
    inline std::uint32_t* PixelAddress(std::int64_t x, std::int64_t y) const;
    inline void PenPixel(std::int64_t x, std::int64_t y);
    inline void PenPixelIfInside(std::int64_t x, std::int64_t y);
    inline void PenSpan(std::int64_t y, std::int64_t x1, std::int64_t x2);
    inline void BrushSpan(std::int64_t y, std::int64_t x1, std::int64_t x2);
    inline std::uint32_t* Row(std::int64_t y) const;

    inline void DrawLine(PixelPoint from, PixelPoint to); // SurfacePixels.h
    void DrawLongLine(PixelPoint from, PixelPoint to);    // Lines.cpp
    void FillPolygon(std::span<const PixelPoint> points); // PolygonFill.cpp

    std::uint32_t* m_pixels;
    int m_width;
    int m_height;
    int m_stride;
    // The clip rectangle, inclusive.
    std::int32_t m_clipLeft = 0;
    std::int32_t m_clipTop = 0;
    std::int32_t m_clipRight;
    std::int32_t m_clipBottom;
    std::uint32_t m_pen = PixelFromColor(0);
    std::uint32_t m_brush = PixelFromColor(White);
    BrushStyle m_brushStyle = BrushStyle::Solid;
    PixelPoint m_current;
    struct FillScratch; // PolygonEdges.h
    std::unique_ptr<FillScratch> m_fillScratch; // made at the first polygon
};

} // namespace raster
