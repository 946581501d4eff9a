#pragma once

#include "raster/Image.h"
#include "scene/Frame.h"

#include <QImage>

// The frame the scene draws for one state, independently of the window, for comparing
// pixel for pixel with what the drawing area keeps.
inline QImage SceneFrame(QSize deviceSize, qreal ratio, const scene::FrameInput& input)
{
    raster::Image image(deviceSize.width(), deviceSize.height());
    raster::Surface surface = image.MakeSurface();
    scene::DrawFrame(surface, input);
    QImage frame = QImage(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(),
                          image.Width() * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32)
                       .copy();
    frame.setDevicePixelRatio(ratio);
    return frame;
}
