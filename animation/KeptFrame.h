#pragma once

#include "animation/AnimationState.h"
#include "raster/Image.h"
#include "raster/Surface.h"
#include "scene/Frame.h"

#include <cstdint>

namespace animation {

// A drawing area's frame between redraws: its pixels, their size and the store that lets the
// next frame reuse what this one drew. Front ends show the pixels and never write them.
class KeptFrame {
public:
    KeptFrame();

    // Draws the frame for `input` at width x height over the one before (over white when the
    // size changed) and returns where the next tick starts from and which pixels changed.
    Redrawn Redraw(int width, int height, const scene::FrameInput& input);

    int Width() const { return m_image.Width(); }
    int Height() const { return m_image.Height(); }
    // Words in the build's pixel layout (raster/PixelFormat.h), Stride() words from one row to
    // the next; they stay in place until a redraw at another size.
    const std::uint32_t* Pixels() const { return m_image.Bits(); }
    int Stride() const { return m_image.Width(); }

private:
    raster::Image m_image;
    raster::Surface m_surface;
    scene::FrameStore m_store;
};

} // namespace animation
