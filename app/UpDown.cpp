#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

UpDown::UpDown(QLineEdit& field, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent)
    , m_field(field)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_position(position)
    , m_upButton(MakeButton(Qt::UpArrow, +1, QStringLiteral("Erhöhen")))
    , m_downButton(MakeButton(Qt::DownArrow, -1, QStringLiteral("Verringern")))
{
    setFocusPolicy(Qt::NoFocus);
    m_field.installEventFilter(this);
}

QToolButton* UpDown::MakeButton(Qt::ArrowType arrow, int delta, const QString& accessibleName)
{
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setAccessibleName(accessibleName);
    button->setAutoRepeat(true);
    // Spin buttons are worked with the mouse only; the field keeps the keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
    return button;
}

void UpDown::Step(int delta)
{
    TakePositionFromField();
    const int stepped = std::clamp(m_position + delta, m_minimum, m_maximum);
    if (stepped == m_position)
        return;
    m_position = stepped;
    m_field.setText(QString::number(m_position));
}

void UpDown::TakePositionFromField()
{
    bool isNumber = false;
    const int typed = m_field.text().toInt(&isNumber);
    if (isNumber && typed >= m_minimum && typed <= m_maximum)
        m_position = typed;
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_field && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            Step(+1);
            return true;
        case Qt::Key_Down:
            Step(-1);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*)
{
    const int upperHeight = height() / 2;
    m_upButton->setGeometry(0, 0, width(), upperHeight);
    m_downButton->setGeometry(0, upperHeight, width(), height() - upperHeight);
}
