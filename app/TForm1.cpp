#include "app/TForm1.h"

#include "app/AccessibleRoles.h"
#include "app/AnimationTimer.h"
#include "app/FailureBox.h"
#include "app/PaintBox.h"
#include "app/UpDown.h"
#include "form/Focus.h"
#include "form/FormLayout.h"
#include "form/Keyboard.h"
#include "qt_utf16/Utf16View.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <limits>
#include <optional>

namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8);
}

// Sized in pixels: a point size would give fractional heights at 96 dpi.
QFont RequestedFont(const form::PixelFont& requested)
{
    QFont font(Text(requested.Family));
    font.setPixelSize(requested.PixelHeight);
    // When the family is missing, the system substitutes its nearest sans serif.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QColor ColorOf(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void Paint(QWidget& widget, std::uint32_t bgr)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ColorOf(bgr));
    widget.setPalette(palette);
}

// The form's key for a key press; nothing for keys the form leaves to the toolkit, and for
// keys held with modifiers other than Shift+Tab's.
std::optional<form::Key> FormKey(const QKeyEvent& press)
{
    const Qt::KeyboardModifiers modifiers = press.modifiers() & ~Qt::KeypadModifier;
    if (press.key() == Qt::Key_Backtab || (press.key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))
        return form::Key::ShiftTab;
    if (modifiers != Qt::NoModifier)
        return std::nullopt;
    switch (press.key()) {
    case Qt::Key_Tab: return form::Key::Tab;
    case Qt::Key_Left: return form::Key::Left;
    case Qt::Key_Right: return form::Key::Right;
    case Qt::Key_Up: return form::Key::Up;
    case Qt::Key_Down: return form::Key::Down;
    case Qt::Key_Space: return form::Key::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return form::Key::Enter;
    case Qt::Key_Escape: return form::Key::Escape;
    default: return std::nullopt;
    }
}

form::FocusedKind FocusedKindOf(const QObject& control)
{
    if (qobject_cast<const QLineEdit*>(&control))
        return form::FocusedKind::Field;
    if (qobject_cast<const QCheckBox*>(&control))
        return form::FocusedKind::CheckBox;
    return form::FocusedKind::Button;
}

} // namespace

// The controls as the handlers read them; the texts live as long as this.
class TForm1::Readings {
public:
    explicit Readings(const TForm1& form)
        : m_edit1(form.Edit1->text())
        , m_edit2(form.Edit2->text())
        , m_edit3(form.Edit3->text())
        , m_controls{Utf16View(m_edit1), Utf16View(m_edit2), Utf16View(m_edit3), form.CheckBox1->isChecked(),
                     form.PaintBox1->DeviceSize().width(), form.PaintBox1->DeviceSize().height()}
    {
    }

    operator const form::ControlReadings&() const { return m_controls; }

private:
    QString m_edit1;
    QString m_edit2;
    QString m_edit3;
    form::ControlReadings m_controls;
};

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    InstallAccessibleRoles();
    BuildWindow();
    for (const form::Control& control : form::Controls())
        BuildControl(control);
    TakeNamedControls();
    Timer1 = new AnimationTimer(this);
    SetUpFocusAndKeys();
    WireHandlers();
    FormCreate();
}

void TForm1::BuildWindow()
{
    setWindowTitle(Text(form::Window.Caption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(form::Window.ClientWidth, form::Window.ClientHeight);
    // Without a window manager nobody else would centre it.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->geometry()));
    setFont(RequestedFont(form::Window.Font));
    Paint(*this, form::Window.Color);
}

QWidget* TForm1::Make(const form::Control& control, QWidget* parent)
{
    using enum form::ControlKind;
    switch (control.Kind) {
    case Panel: {
        auto* panel = new QWidget(parent);
        Paint(*panel, form::PanelColor);
        panel->setAutoFillBackground(true);
        return panel;
    }
    case PaintBox:
        return new ::PaintBox(parent);
    case Edit: {
        auto* field = new QLineEdit(Text(control.Text), parent);
        // Any text of any length is accepted; reading clamps it.
        field->setMaxLength(std::numeric_limits<int>::max());
        return field;
    }
    case Label: {
        auto* label = new QLabel(Text(control.Text), parent);
        // The buddy gives the field its accessible name.
        label->setBuddy(findChild<QLineEdit*>(Text(control.Buddy)));
        return label;
    }
    case UpDown:
        return new ::UpDown(*findChild<QLineEdit*>(Text(control.Buddy)), *control.Range, parent);
    case CheckBox:
        return new QCheckBox(Text(control.Text), parent);
    case Button:
        return new QPushButton(Text(control.Text), parent);
    }
    Q_UNREACHABLE();
}

void TForm1::BuildControl(const form::Control& control)
{
    QWidget* parent = control.Parent == "Form1" ? this : findChild<QWidget*>(Text(control.Parent));
    QWidget* widget = Make(control, parent);
    widget->setObjectName(Text(control.Name));
    if (!control.Font.Family.empty())
        widget->setFont(RequestedFont(control.Font));
    if (!control.AccessibleName.empty())
        widget->setAccessibleName(Text(control.AccessibleName));
    const form::Rect& bounds = control.Bounds;
    if (bounds.Width == 0) { // sized to its text
        widget->move(bounds.Left, bounds.Top);
        widget->adjustSize();
    } else {
        widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
}

void TForm1::TakeNamedControls()
{
    Panel1 = findChild<QWidget*>(QStringLiteral("Panel1"));
    PaintBox1 = findChild<PaintBox*>(QStringLiteral("PaintBox1"));
    UpDown1 = findChild<UpDown*>(QStringLiteral("UpDown1"));
    Edit1 = findChild<QLineEdit*>(QStringLiteral("Edit1"));
    Label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    UpDown2 = findChild<UpDown*>(QStringLiteral("UpDown2"));
    Edit2 = findChild<QLineEdit*>(QStringLiteral("Edit2"));
    Label2 = findChild<QLabel*>(QStringLiteral("Label2"));
    UpDown3 = findChild<UpDown*>(QStringLiteral("UpDown3"));
    Edit3 = findChild<QLineEdit*>(QStringLiteral("Edit3"));
    Label3 = findChild<QLabel*>(QStringLiteral("Label3"));
    CheckBox1 = findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    Button1 = findChild<QPushButton*>(QStringLiteral("Button1"));
    Button2 = findChild<QPushButton*>(QStringLiteral("Button2"));
}

void TForm1::SetUpFocusAndKeys()
{
    // Qt's focus chain holds the tab stops alone; a label names its field through its buddy.
    // The window handles the keys of each stop.
    QWidget* previous = nullptr;
    for (const form::Control* control : form::FocusOrder()) {
        if (control->TabOrder < 0)
            continue;
        QWidget* stop = findChild<QWidget*>(Text(control->Name));
        stop->installEventFilter(this);
        if (previous)
            setTabOrder(previous, stop);
        previous = stop;
    }
    QWidget* start = findChild<QWidget*>(Text(form::StartFocus().Name));
    start->setFocus();
    if (auto* field = qobject_cast<QLineEdit*>(start))
        field->selectAll();
}

// The keys of the form's keyboard table, on the control that has the focus.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto& press = *static_cast<QKeyEvent*>(event);
    const std::optional<form::Key> key = FormKey(press);
    if (!key)
        return false;
    const form::FocusedKind focused = FocusedKindOf(*watched);
    const form::KeyAction action = form::ActionFor(*key, focused);
    if (press.isAutoRepeat() && !form::RepeatsWhileHeld(action))
        return true;
    using enum form::KeyAction;
    switch (action) {
    case None:
        // A field's own keys edit its text; elsewhere the key does nothing.
        return focused != form::FocusedKind::Field;
    case NextControl:
    case PreviousControl:
        // Qt's tab focus selects a field's text.
        focusNextPrevChild(action == NextControl);
        return true;
    case StepUp:
    case StepDown:
        SpinButtonsOf(*static_cast<QLineEdit*>(watched))->Step(action == StepUp ? +1 : -1);
        return true;
    case Toggle:
    case Click:
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
    return false;
}

UpDown* TForm1::SpinButtonsOf(const QLineEdit& field) const
{
    for (const form::Control& control : form::Controls())
        if (control.Kind == form::ControlKind::UpDown && Text(control.Buddy) == field.objectName())
            return findChild<UpDown*>(Text(control.Name));
    return nullptr;
}

template <typename Sender, typename Signal>
void TForm1::Wire(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { RunReportingFailure(this, [this, handler] { (this->*handler)(); }); });
}

void TForm1::WireHandlers()
{
    Wire(PaintBox1, &PaintBox::FrameNeeded, &TForm1::PaintBox1Paint);
    for (QLineEdit* field : {Edit1, Edit2, Edit3})
        Wire(field, &QLineEdit::textChanged, &TForm1::Edit3Change);
    // Any change of state redraws, whoever made it: a click, a key, a program or an
    // assistive technology's toggle action. A click emits clicked as well; one signal is enough.
    Wire(CheckBox1, &QCheckBox::toggled, &TForm1::PaintBox1Paint);
    Wire(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    Wire(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    Wire(Timer1, &AnimationTimer::Tick, &TForm1::Timer1Timer);
}

void TForm1::Show(const form::Repaint& repaint)
{
    const raster::PixelRect& changed = repaint.Changed;
    PaintBox1->ShowFrame(m_form.Frame(), QRect(changed.X1, changed.Y1, changed.X2 - changed.X1, changed.Y2 - changed.Y1));
    PaintBox1->Describe(repaint.Description);
}

void TForm1::PaintBox1Paint()
{
    Show(m_form.PaintBox1Paint(Readings(*this)));
}

void TForm1::Button1Click()
{
    Button1->setText(Text(m_form.Button1Click(*Timer1)));
}

void TForm1::Timer1Timer()
{
    Show(m_form.Timer1Timer(Readings(*this)));
}

void TForm1::FormCreate()
{
    m_form.FormCreate(Readings(*this));
}

void TForm1::Edit3Change()
{
    Show(m_form.Edit3Change(Readings(*this)));
}

void TForm1::Button2Click()
{
    Show(m_form.Button2Click(Readings(*this)));
}
