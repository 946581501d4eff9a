#include "app/PaintBox.h"

#include "animation/KeptFrame.h"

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

void PaintBox::Describe(std::string_view description)
{
    if (m_description.Update(description))
        setAccessibleDescription(QString::fromUtf8(description));
}

void PaintBox::ShowFrame(const animation::KeptFrame& frame, const QRect& changed)
{
    const auto* pixels = reinterpret_cast<const uchar*>(frame.Pixels());
    if (m_frame.constBits() != pixels || m_frame.size() != QSize(frame.Width(), frame.Height())
        || m_frame.devicePixelRatio() != devicePixelRatioF()) {
        // Over the kept pixels, not a copy: the image is only ever read. The writable form of
        // the constructor lets the ratio be set without the copy a read-only image would make.
        m_frame = QImage(const_cast<uchar*>(pixels), frame.Width(), frame.Height(),
                         static_cast<qsizetype>(frame.Stride()) * sizeof(std::uint32_t), QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(devicePixelRatioF());
    }
    ShowChanged(changed);
}

void PaintBox::ShowChanged(const QRect& changed)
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
