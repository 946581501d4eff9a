/*
 * Turns a click on either arrow, or a call from the window, into a Step that writes the rule's
 * answer into the bound field.
 */
#include "app/UpDown.h"

#include "form/FormLayout.h"
#include "qt_utf16/Utf16View.h"

#include <QLineEdit>
#include <QToolButton>

UpDown::UpDown(QLineEdit& field, fields::FieldRange range, QWidget* parent)
    : QWidget(parent)
    , m_field(field)
    , m_rule(range)
    , m_upButton(MakeButton(Qt::UpArrow, +1, form::UpButtonName))
    , m_downButton(MakeButton(Qt::DownArrow, -1, form::DownButtonName))
{
    setFocusPolicy(Qt::NoFocus);
}

QToolButton* UpDown::MakeButton(Qt::ArrowType arrow, int direction, std::string_view accessibleName)
{
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setAccessibleName(QString::fromUtf8(accessibleName));
    // Holding the mouse button down keeps emitting clicked, and so keeps stepping.
    button->setAutoRepeat(true);
    // Spin buttons are worked with the mouse only; the field keeps the keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    return button;
}

void UpDown::Step(int direction)
{
    // Starts from the field's present text; without an answer from the rule the field stays
    // untouched.
    if (const std::optional<std::u16string> text = m_rule.Step(Utf16View(m_field.text()), direction))
        m_field.setText(QString::fromStdU16String(*text));
}

void UpDown::resizeEvent(QResizeEvent*)
{
    // The lower button takes an odd pixel: height 25 gives 12 above and 13 below.
    const int upperHeight = height() / 2;
    m_upButton->setGeometry(0, 0, width(), upperHeight);
    m_downButton->setGeometry(0, upperHeight, width(), height() - upperHeight);
}
