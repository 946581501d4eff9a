#pragma once

#include <cstdint>

namespace raster {

// A pixel of the drawing area: x to the right, y downward, (0, 0) top left.
struct PixelPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Rectangle and ellipse boxes: columns X1..X2-1, rows Y1..Y2-1.
struct PixelRect {
    std::int32_t X1 = 0;
    std::int32_t Y1 = 0;
    std::int32_t X2 = 0;
    std::int32_t Y2 = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace raster
