/*
 * Allocates an image's pixels, all white; a negative size counts as 0.
 */
#include "raster/Image.h"

#include <algorithm>

namespace raster {

// m_pixels is sized from the clamped members, so it must stay declared after them.
Image::Image(int width, int height)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), PixelFromColor(White))
{
}

} // namespace raster
