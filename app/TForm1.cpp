#include "TForm1.h"

#include "AccessibleRoles.h"
#include "AnimationState.h"
#include "AnimationTimer.h"
#include "CartX.h"
#include "FailureReport.h"
#include "PaintBox.h"
#include "ReadBounded.h"
#include "Surface.h"
#include "UpDown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <limits>
#include <string_view>

namespace {

constexpr int ClientWidth = 1006;
constexpr int ClientHeight = 560;
constexpr int PanelHeight = 63;
constexpr int ControlTop = 16;
constexpr int FieldWidth = 49;
constexpr int FieldHeight = 24;
constexpr int SpinWidth = 16;
constexpr int LabelTop = 20;
constexpr int ButtonWidth = 113;
constexpr int ButtonHeight = 25;

// A view of the text for the readers; it lives as long as the QString it views.
std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

std::int32_t ReadField(const QLineEdit& field, std::int32_t lo, std::int32_t hi)
{
    return ReadBounded(View(field.text()), lo, hi);
}

// What the frame shows, in the words a screen reader speaks.
QString SceneDescription(const scene::FrameInput& input)
{
    QString description =
        QStringLiteral("Wagen mit %1-eckigen Rädern, Größe %2").arg(input.CornerCount).arg(input.SizeValue);
    if (input.ShowCornerPath)
        description += QStringLiteral(", Kurve gezeichnet");
    return description;
}

// Sized in pixels: a point size would give fractional heights at 96 dpi.
QFont RequestedFont(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    // When the family is missing, the system substitutes its nearest sans serif.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    InstallAccessibleRoles();
    BuildWindow();
    BuildPanel();
    Timer1 = new AnimationTimer(this);
    SetTabOrder();
    WireHandlers();
    FormCreate();
}

void TForm1::BuildWindow()
{
    setWindowTitle(QStringLiteral("Kantrollen"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    // Without a window manager nobody else would centre it.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->geometry()));
    setFont(RequestedFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    PaintBox1 = new PaintBox(this);
    PaintBox1->setGeometry(0, 0, ClientWidth, ClientHeight - PanelHeight);
    PaintBox1->setAccessibleName(QStringLiteral("Zeichenfläche"));
}

void TForm1::BuildPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, ClientHeight - PanelHeight, ClientWidth, PanelHeight);
    Panel1->setFont(RequestedFont(QStringLiteral("Verdana"), 13));
    QPalette grey = Panel1->palette();
    grey.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    Panel1->setPalette(grey);
    Panel1->setAutoFillBackground(true);

    Edit1 = MakeField(scene::StartSizeValue, 72);
    Label1 = MakeLabel(QStringLiteral("Größe"), Edit1, 16);
    UpDown1 = MakeUpDown(Edit1, scene::MinSizeValue, scene::MaxSizeValue, QStringLiteral("Größe ändern"));
    Edit2 = MakeField(scene::StartCornerCount, 224);
    Label2 = MakeLabel(QStringLiteral("Eckenzahl"), Edit2, 152);
    UpDown2 = MakeUpDown(Edit2, scene::MinCornerCount, scene::MaxCornerCount, QStringLiteral("Eckenzahl ändern"));
    Edit3 = MakeField(animation::StartSpeedValue, 416);
    Label3 = MakeLabel(QStringLiteral("Geschwindigkeit"), Edit3, 304);
    UpDown3 = MakeUpDown(Edit3, animation::MinSpeedValue, animation::MaxSpeedValue,
                         QStringLiteral("Geschwindigkeit ändern"));

    CheckBox1 = new QCheckBox(QStringLiteral("Kurve zeichnen"), Panel1);
    CheckBox1->setGeometry(536, 18, 137, 17);
    Button1 = MakeButton(QStringLiteral("Simulation"), 720);
    Button2 = MakeButton(QStringLiteral("Zurücksetzen"), 848);
}

QLineEdit* TForm1::MakeField(int startValue, int left)
{
    auto* field = new QLineEdit(QString::number(startValue), Panel1);
    field->setGeometry(left, ControlTop, FieldWidth, FieldHeight);
    // Any text of any length is accepted; reading clamps it.
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

QLabel* TForm1::MakeLabel(const QString& text, QLineEdit* buddy, int left)
{
    auto* label = new QLabel(text, Panel1);
    // The buddy gives the field its accessible name.
    label->setBuddy(buddy);
    label->move(left, LabelTop);
    label->adjustSize();
    return label;
}

UpDown* TForm1::MakeUpDown(QLineEdit* field, int minimum, int maximum, const QString& name)
{
    // The position starts where the field's start text stands.
    auto* upDown = new UpDown(*field, minimum, maximum, field->text().toInt(), Panel1);
    upDown->setGeometry(field->geometry().right() + 1, ControlTop, SpinWidth, FieldHeight);
    upDown->setAccessibleName(name);
    return upDown;
}

QPushButton* TForm1::MakeButton(const QString& text, int left)
{
    auto* button = new QPushButton(text, Panel1);
    button->setGeometry(left, ControlTop, ButtonWidth, ButtonHeight);
    // Outside a dialog Qt ignores Enter on a push button unless it is an auto-default one;
    // that presses only the focused button and makes none the window's default.
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

void TForm1::SetTabOrder()
{
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, CheckBox1);
    setTabOrder(CheckBox1, Button1);
    setTabOrder(Button1, Button2);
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

void TForm1::PaintBox1Paint()
{
    QImage& frame = PaintBox1->NextFrame();
    scene::FrameInput input;
    input.CornerCount = ReadField(*Edit2, scene::MinCornerCount, scene::MaxCornerCount);
    input.SizeValue = ReadField(*Edit1, scene::MinSizeValue, scene::MaxSizeValue);
    input.CartX = CartX;
    input.ShowCornerPath = CheckBox1->isChecked();

    scene::Surface surface(reinterpret_cast<std::uint32_t*>(frame.bits()), frame.width(), frame.height(),
                           static_cast<int>(frame.bytesPerLine() / sizeof(std::uint32_t)));
    const animation::Redrawn redrawn = animation::Redraw(surface, input, KeptFrame);
    CartX = redrawn.CartX;
    const scene::PixelRect& changed = redrawn.Changed;
    PaintBox1->ShowFrame(QRect(changed.X1, changed.Y1, changed.X2 - changed.X1, changed.Y2 - changed.Y1));
    PaintBox1->Describe(SceneDescription(input));
}

void TForm1::Button1Click()
{
    Timer1->SetEnabled(!Timer1->IsEnabled());
    Button1->setText(Timer1->IsEnabled() ? QStringLiteral("Abbruch") : QStringLiteral("Simulation"));
}

void TForm1::Timer1Timer()
{
    CartX = animation::Tick(CartX, Speed);
    PaintBox1Paint();
}

void TForm1::FormCreate()
{
    CartX = animation::StartPosition;
    Speed = animation::SpeedFromText(View(Edit3->text()));
}

void TForm1::Edit3Change()
{
    Speed = animation::SpeedFromText(View(Edit3->text()));
    PaintBox1Paint();
}

void TForm1::Button2Click()
{
    CartX = animation::StartPosition;
    PaintBox1Paint();
}
