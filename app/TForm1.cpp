#include "TForm1.h"

#include "AccessibleRoles.h"
#include "AnimationTimer.h"
#include "FailureReport.h"
#include "FormLayout.h"
#include "PaintBox.h"
#include "UpDown.h"
#include "Utf16View.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <vector>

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
    SetTabOrder();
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
    case Button: {
        auto* button = new QPushButton(Text(control.Text), parent);
        // Outside a dialog Qt ignores Enter on a push button unless it is an auto-default one;
        // that presses only the focused button and makes none the window's default.
        button->setAutoDefault(true);
        button->setDefault(false);
        return button;
    }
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

void TForm1::SetTabOrder()
{
    std::vector<const form::Control*> stops;
    for (const form::Control& control : form::Controls())
        if (control.TabOrder >= 0)
            stops.push_back(&control);
    std::ranges::sort(stops, {}, &form::Control::TabOrder);
    const auto widget = [this](const form::Control* control) { return findChild<QWidget*>(Text(control->Name)); };
    for (std::size_t i = 1; i < stops.size(); ++i)
        setTabOrder(widget(stops[i - 1]), widget(stops[i]));
    Edit1->setFocus();
    Edit1->selectAll();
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
    const scene::PixelRect& changed = repaint.Changed;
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
