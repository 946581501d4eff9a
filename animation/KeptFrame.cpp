/*
 * Keeps one image across redraws and replaces it only when the requested size differs.
 */
#include "animation/KeptFrame.h"

namespace animation {

// m_surface is made from m_image, so m_image must be declared first.
KeptFrame::KeptFrame()
    : m_image(0, 0)
    , m_surface(m_image.MakeSurface())
{
}

Redrawn KeptFrame::Redraw(int width, int height, const scene::FrameInput& input)
{
    if (width != m_image.Width() || height != m_image.Height()) {
        m_image = raster::Image(width, height);
        m_surface = m_image.MakeSurface();
    }
    return animation::Redraw(m_surface, input, m_store);
}

} // namespace animation
