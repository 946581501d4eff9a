#pragma once

#include <QImage>
#include <QWidget>

// The drawing area. It keeps the last frame drawn into it and puts it on screen one to one;
// it asks for a frame of its own only when it has none of its current size in device pixels.
// Between frames only the redraw writes into the kept frame, which draws the next one over it.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    // The size a frame must have to cover the area unscaled at the current pixel ratio.
    QSize DeviceSize() const;

    // The image for the next frame, of the device size and tagged with the pixel ratio: the
    // frame before it, or white when the size changed. Its memory is reused from frame to
    // frame, as the animation redraws every 10 ms.
    QImage& NextFrame();

    // Puts the frame's `changed` rectangle (device pixels) on screen before returning when the
    // area is visible; the rest of the screen already shows the same pixels.
    void ShowFrame(const QRect& changed);

    const QImage& Frame() const { return m_frame; }

    // Tells assistive technologies what the frame shows. An unchanged text is not set again,
    // so frames that only move the cart announce nothing.
    void Describe(const QString& description);

signals:
    void FrameNeeded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
    bool m_painting = false;
};
