#pragma once

#include <cstdint>

namespace raster {

// Pixels are stored in the byte order the front end shows as it is: B, G, R, A natively
// (0xFFRRGGBB words, as Qt's images and Windows' bitmaps take them), and R, G, B, A in the web
// build (0xFFBBGGRR words, as a canvas's image data takes them), so that no front end copies a
// frame to reorder it.
#ifdef KANTROLLBAHN_RGBA_PIXELS
inline constexpr bool RgbaPixels = true;
#else
inline constexpr bool RgbaPixels = false;
#endif

constexpr std::uint32_t SwapRedAndBlue(std::uint32_t word)
{
    return (word & 0xFF00FF00u) | ((word & 0xFFu) << 16) | ((word >> 16) & 0xFFu);
}

// Colours are given as 0xBBGGRR, the R, G, B byte order already.
constexpr std::uint32_t PixelFromColor(std::uint32_t bgr)
{
    const std::uint32_t rgba = 0xFF000000u | bgr;
    return RgbaPixels ? rgba : SwapRedAndBlue(rgba);
}

// A pixel's colour as 0xRRGGBB, in either byte order.
constexpr std::uint32_t RgbOfPixel(std::uint32_t pixel)
{
    return (RgbaPixels ? SwapRedAndBlue(pixel) : pixel) & 0xFFFFFFu;
}

// What a fresh image holds.
inline constexpr std::uint32_t White = 0xFFFFFF;

} // namespace raster
