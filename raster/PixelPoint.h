#pragma once

#include <algorithm>
#include <cstdint>

namespace raster {

// A pixel of the drawing area: x to the right, y downward, (0, 0) top left.
struct PixelPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Rectangle and ellipse boxes: columns X1..X2-1, rows Y1..Y2-1. Empty when either range is;
// the operations below treat every empty rectangle alike, whatever its corners.
struct PixelRect {
    std::int32_t X1 = 0;
    std::int32_t Y1 = 0;
    std::int32_t X2 = 0;
    std::int32_t Y2 = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;

    // Zero or less when empty; in 64 bits, since corners far apart overflow 32.
    constexpr std::int64_t Width() const { return std::int64_t{X2} - X1; }
    constexpr std::int64_t Height() const { return std::int64_t{Y2} - Y1; }

    constexpr bool Empty() const { return X1 >= X2 || Y1 >= Y2; }

    constexpr bool Contains(PixelPoint p) const { return X1 <= p.X && p.X < X2 && Y1 <= p.Y && p.Y < Y2; }

    // Whether every pixel of r lies inside: an empty r does in any rectangle.
    constexpr bool Contains(const PixelRect& r) const
    {
        return r.Empty() || (X1 <= r.X1 && r.X2 <= X2 && Y1 <= r.Y1 && r.Y2 <= Y2);
    }
};

// The smallest rectangle holding the pixels of both.
constexpr PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}

// The pixels in both; PixelRect{} when there are none.
constexpr PixelRect Intersection(const PixelRect& a, const PixelRect& b)
{
    const PixelRect common{std::max(a.X1, b.X1), std::max(a.Y1, b.Y1), std::min(a.X2, b.X2), std::min(a.Y2, b.Y2)};
    return common.Empty() ? PixelRect{} : common;
}

} // namespace raster
