#pragma once

#include "form/Focus.h"

#include <QImage>
#include <QWidget>

#include <string_view>

namespace animation {
class KeptFrame;
}

// The drawing area. It shows the form's kept frame one to one, in device pixels; it asks for
// a frame of its own only when the frame shown is not of its current device size and ratio.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    // The size a frame must have to cover the area unscaled at the current pixel ratio.
    QSize DeviceSize() const;

    // Puts the frame's `changed` rectangle (device pixels) on screen before returning when the
    // area is visible; the rest of the screen already shows the same pixels.
    void ShowFrame(const animation::KeptFrame& frame, const QRect& changed);

    // Puts the `changed` rectangle of the frame shown on screen again.
    void ShowChanged(const QRect& changed);

    // The frame shown, over the kept frame's pixels: null before the first frame.
    const QImage& Frame() const { return m_frame; }

    // Tells assistive technologies what the frame shows, when that changed.
    void Describe(std::string_view description);

signals:
    void FrameNeeded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
    bool m_painting = false;
    form::ShownDescription m_description;
};
