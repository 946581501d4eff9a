/*
 * Builds the main window from the form's control table and carries events between the widgets and
 * form::Form. Construction makes the widgets, finds them again by object name, adds the timer,
 * sets up focus and signals, and only then sends Created. From there a signal goes through
 * Dispatch, which reads the controls and runs the form, while a key press goes through the event
 * filter to Form::Press; both hand the resulting Changes to Apply. Apply can set off further
 * signals, so Dispatch may be entered again before an earlier Apply has finished.
 */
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

// Red sits in the lowest byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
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
    // Without the keypad flag, the keypad's Enter and arrows count as unmodified keys.
    const Qt::KeyboardModifiers modifiers = press.modifiers() & ~Qt::KeypadModifier;
    // Tested before the modifier check, which would drop it because Shift is held; Qt normally
    // reports Shift+Tab as Key_Backtab.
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

} // namespace

// The controls as the handlers read them; the texts live as long as this.
class TForm1::Readings {
public:
    // The views are built from the copied texts, so m_controls must stay declared after the three
    // strings.
    explicit Readings(const TForm1& form)
        : m_edit1(form.Edit1->text())
        , m_edit2(form.Edit2->text())
        , m_edit3(form.Edit3->text())
        , m_controls{Utf16View(m_edit1), Utf16View(m_edit2), Utf16View(m_edit3), form.CheckBox1->isChecked(),
                     form.PaintBox1->DeviceSize().width(), form.PaintBox1->DeviceSize().height()}
    {
    }

    // The reference is good only while this object lives.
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
    // Table order matters: a parent, and the field that a label or spin button names as its buddy,
    // must be built before the control that looks it up.
    for (const form::Control& control : form::Controls())
        BuildControl(control);
    TakeNamedControls();
    Timer1 = new AnimationTimer(this);
    SetUpFocusAndKeys();
    // Needs Timer1, and comes after the widgets have their first texts, so building them sends the
    // form no events.
    ConnectEvents();
    // Comes last because Dispatch reads the edit fields, the check box and the paint box, and
    // passes the timer on.
    FormCreate();
}

void TForm1::BuildWindow()
{
    setWindowTitle(Text(form::Window.Caption));
    // CustomizeWindowHint switches off the default title bar hints, so only those listed here are
    // requested.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(form::Window.ClientWidth, form::Window.ClientHeight);
    // Without a window manager nobody else would centre it.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->geometry()));
    setFont(RequestedFont(form::Window.Font));
    Paint(*this, form::Window.Color);
}

// Creates the widget for one table entry, owned by its parent; BuildControl adds the name, font
// and bounds.
QWidget* TForm1::Make(const form::Control& control, QWidget* parent)
{
    using enum form::ControlKind;
    switch (control.Kind) {
    case Panel: {
        auto* panel = new QWidget(parent);
        Paint(*panel, form::PanelColor);
        // A plain child widget does not fill itself with its palette's window colour unless this
        // is set.
        panel->setAutoFillBackground(true);
        return panel;
    }
    case PaintBox:
        // The using enum above makes the bare name mean the enumerator, so the class needs the
        // leading ::.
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
        // Both the field and Range are dereferenced here, so the table must supply them for each
        // spin button entry.
        return new ::UpDown(*findChild<QLineEdit*>(Text(control.Buddy)), *control.Range, parent);
    case CheckBox:
        return new QCheckBox(Text(control.Text), parent);
    case Button:
        return new QPushButton(Text(control.Text), parent);
    }
    // A new kind needs a case above: reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

void TForm1::BuildControl(const form::Control& control)
{
    // findChild searches below the form and cannot return the form itself, hence the separate
    // case.
    QWidget* parent = control.Parent == form::FormName ? this : findChild<QWidget*>(Text(control.Parent));
    QWidget* widget = Make(control, parent);
    // Later lookups, and the part name sent with key presses, rely on this name matching the
    // table's.
    widget->setObjectName(Text(control.Name));
    if (!control.Font.Family.empty())
        widget->setFont(RequestedFont(control.Font));
    if (!control.AccessibleName.empty())
        widget->setAccessibleName(Text(control.AccessibleName));
    const form::Rect& bounds = control.Bounds;
    if (bounds.Width == 0) { // sized to its text
        widget->move(bounds.Left, bounds.Top);
        // Has to follow the font setting above, since the text's size depends on it.
        widget->adjustSize();
    } else {
        widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
}

// Fills the public pointers from the object names; a name the table lacks leaves its pointer null.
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
        // A control with a negative TabOrder is no tab stop, and without the filter its key
        // presses do not reach eventFilter.
        if (control->TabOrder < 0)
            continue;
        QWidget* stop = findChild<QWidget*>(Text(control->Name));
        stop->installEventFilter(this);
        // Links neighbours pair by pair: stops A, B, C give A to B, then B to C.
        if (previous)
            setTabOrder(previous, stop);
        previous = stop;
    }
    QWidget* start = findChild<QWidget*>(Text(form::StartFocus().Name));
    start->setFocus();
    // A plain setFocus() selects nothing in a line edit, unlike the tab focus used in Apply.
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
    // False lets the control handle the key itself, as with typed digits.
    if (!key)
        return false;
    const form::Changes changes =
        form::Form::Press(watched->objectName().toStdString(), *key, press.isAutoRepeat());
    Apply(changes);
    // True ends the event here, so the control does not also act on a key the form has taken.
    return changes.KeyTaken;
}

// Binds a signal to a form event. The lambda ignores the signal's arguments, because Dispatch
// reads the controls afresh. It holds part as a view, so the characters behind it must outlive the
// connection.
template <typename Sender, typename Signal>
void TForm1::Connect(Sender* sender, Signal signal, std::string_view part, form::Event event)
{
    connect(sender, signal, this, [this, part, event] { Dispatch(part, event); });
}

// Each control kind's signal for the form's event.
void TForm1::ConnectEvents()
{
    using enum form::ControlKind;
    using enum form::Event;
    for (const form::Control& control : form::Controls()) {
        QObject* sender = findChild<QObject*>(Text(control.Name));
        const std::string_view name = control.Name;
        // The casts are unchecked: they rely on Make having created this class for the same kind.
        switch (control.Kind) {
        // Emitted inside paintEvent, which draws once the emit returns; the direct connection has
        // the new frame in place by then.
        case PaintBox: Connect(static_cast<::PaintBox*>(sender), &::PaintBox::FrameNeeded, name, PaintRequest); break;
        case Edit: Connect(static_cast<QLineEdit*>(sender), &QLineEdit::textChanged, name, TextChanged); break;
        // Toggled, not clicked: any change of state is the check box's click, whoever made it (a
        // click, a key, a program or an assistive technology's toggle action). A click emits
        // both; one signal is enough.
        case CheckBox: Connect(static_cast<QCheckBox*>(sender), &QCheckBox::toggled, name, Click); break;
        case Button: Connect(static_cast<QPushButton*>(sender), &QPushButton::clicked, name, Click); break;
        // A spin button's step reaches the form through its field's textChanged.
        case Panel: case Label: case UpDown: break;
        }
    }
    Connect(Timer1, &AnimationTimer::Tick, form::TimerName, Tick);
}

void TForm1::Dispatch(std::string_view part, form::Event event)
{
    // The Readings temporary lasts to the end of this statement, so its texts outlive Run. It is a
    // snapshot and does not follow edits that Apply causes.
    Apply(m_form.Run(part, event, Readings(*this), *Timer1));
}

// Carries out whichever changes are set. The step and the click come last; each can emit a signal
// that runs Dispatch again, nested in this call.
void TForm1::Apply(const form::Changes& changes)
{
    if (changes.NewCaption)
        findChild<QAbstractButton*>(Text(changes.NewCaption->Control))->setText(Text(changes.NewCaption->Text));
    if (changes.Redrawn) {
        const raster::PixelRect& changed = changes.Redrawn->Changed;
        PaintBox1->ShowFrame(m_form.Frame(), QRect(changed.X1, changed.Y1, static_cast<int>(changed.Width()),
                                                   static_cast<int>(changed.Height())));
        PaintBox1->Describe(changes.Redrawn->Description);
    }
    // The box runs its own event loop, so a running timer's ticks can still be dispatched while it
    // is open.
    if (changes.Failure)
        ShowFailure(this, *changes.Failure);
    // Qt's tab focus selects a field's text.
    if (!changes.Focus.empty())
        findChild<QWidget*>(Text(changes.Focus))->setFocus(Qt::TabFocusReason);
    if (changes.Step)
        findChild<::UpDown*>(Text(changes.Step->SpinButtons))->Step(changes.Step->Direction);
    // click() emits the button's own signals, so a key takes the same path as the mouse; a
    // disabled button ignores it.
    if (!changes.Pressed.empty())
        findChild<QAbstractButton*>(Text(changes.Pressed))->click();
}

// Like the slots below, sends its event straight to the form. ConnectEvents does not go through
// them, so a change here leaves the signals' path as it is.
void TForm1::PaintBox1Paint()
{
    Dispatch("PaintBox1", form::Event::PaintRequest);
}

void TForm1::Button1Click()
{
    Dispatch("Button1", form::Event::Click);
}

void TForm1::Timer1Timer()
{
    Dispatch(form::TimerName, form::Event::Tick);
}

void TForm1::FormCreate()
{
    Dispatch(form::FormName, form::Event::Created);
}

void TForm1::Edit3Change()
{
    Dispatch("Edit3", form::Event::TextChanged);
}

void TForm1::Button2Click()
{
    Dispatch("Button2", form::Event::Click);
}
