#include "PaintBox.h"

#include <QPainter>
#include <QScopedValueRollback>

#include <cmath>

PaintBox::PaintBox(QWidget* parent)
    : QWidget(parent)
{
    // Every frame covers the whole area, so nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PaintBox::DeviceSize() const
{
    // Rounded up at fractional ratios, so the last partly covered pixel is drawn too.
    const qreal ratio = devicePixelRatioF();
    return QSize(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
}

QImage& PaintBox::NextFrame()
{
    const QSize size = DeviceSize();
    if (m_frame.size() != size) {
        m_frame = QImage(size, QImage::Format_RGB32);
        m_frame.fill(0xFFFFFFFFu);
    }
    m_frame.setDevicePixelRatio(devicePixelRatioF());
    return m_frame;
}

void PaintBox::Describe(const QString& description)
{
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

void PaintBox::ShowFrame(const QRect& changed)
{
    // Inside our own paint event the frame is drawn right after this returns.
    if (m_painting || changed.isEmpty())
        return;
    // Whole logical pixels covering the changed device pixels; those drawn besides them come
    // from the same frame, so they show what they showed.
    const QRectF logical(QPointF(changed.topLeft()) / devicePixelRatioF(), QSizeF(changed.size()) / devicePixelRatioF());
    repaint(logical.toAlignedRect());
}

void PaintBox::paintEvent(QPaintEvent*)
{
    const QScopedValueRollback painting(m_painting, true);
    if (m_frame.size() != DeviceSize() || m_frame.devicePixelRatio() != devicePixelRatioF())
        emit FrameNeeded();
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
}
