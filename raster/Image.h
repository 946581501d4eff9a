#pragma once

#include "raster/Surface.h"

#include <cstdint>
#include <vector>

namespace raster {

// An owned W x H image, white when created, in the same pixel layout as Surface draws.
class Image {
public:
    Image(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint32_t* Bits() { return m_pixels.data(); }
    const std::uint32_t* Bits() const { return m_pixels.data(); }
    std::uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    Surface MakeSurface() { return Surface(Bits(), m_width, m_height, m_width); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace raster
