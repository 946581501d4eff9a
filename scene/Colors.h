#pragma once

#include "raster/PixelFormat.h"

#include <array>
#include <cstdint>

// The frame's colours, as 0xBBGGRR.
namespace scene {

inline constexpr std::uint32_t Black = 0x000000;
inline constexpr std::uint32_t Red = 0x0000FF;
inline constexpr std::uint32_t Blue = 0xFF0000;
inline constexpr std::uint32_t RoadHatch = 0xFF8080;
inline constexpr std::uint32_t BodyFill = 0xC0FFC0;
inline constexpr std::uint32_t WheelFill = 0x7FFFFF;

// Every colour a frame can hold, the white of the fresh image first.
inline constexpr std::array<std::uint32_t, 7> InFrame{raster::White, Blue, RoadHatch, BodyFill, WheelFill, Red, Black};

} // namespace scene
