#pragma once

#include <cstdint>

namespace raster {

// Colours are given as 0xBBGGRR and stored as 0xFFRRGGBB, the layout Qt shows as it is.
constexpr std::uint32_t PixelFromColor(std::uint32_t bgr)
{
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// What a fresh image holds.
inline constexpr std::uint32_t White = 0xFFFFFF;

} // namespace raster
