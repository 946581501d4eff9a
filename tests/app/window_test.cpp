/*
 * Tests the complete, shown window: layout, fonts, accessibility, keyboard, spin buttons, check
 * box and the frame in the drawing area. Each test gets a new, active form from init(), changes it
 * through user input, accessibility actions or direct calls, and then compares the kept frame with
 * one SceneFrame draws from the expected input. The expected cart position is often read from the
 * global CartX, which the form moves on every tick. Layout and keyboard tests also hold the
 * running window against the tables in the form namespace.
 */
#include "app/AnimationTimer.h"
#include "app/ApplicationIdentity.h"
#include "app/PaintBox.h"
#include "app/TForm1.h"
#include "app/UpDown.h"
#include "form/CartX.h"
#include "form/FormLayout.h"
#include "form/Keyboard.h"
#include "tests/app/MessageBoxCatcher.h"
#include "tests/app/SceneFrame.h"
#include "tests/app/TickDistance.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace {

enum class SpinAction { UpButton, DownButton, UpKey, DownKey };
// setChecked() makes a check box emit toggled but not clicked, so the four ways together show
// whether the redraw depends on the state itself or on one kind of input.
enum class CheckBoxChange { MouseClick, SpaceKey, SetChecked, ToggleAction };

// Fields are numbered from 1, as in the form's member names. at() throws for any other number than
// 1, 2 or 3, so a wrong data row cannot read past the array.
QLineEdit* Field(TForm1& form, int number)
{
    return std::array{form.Edit1, form.Edit2, form.Edit3}.at(number - 1);
}

// Uses the same numbering as Field(), so one number picks a field together with the buttons that
// step it.
UpDown* SpinButtons(TForm1& form, int number)
{
    return std::array{form.UpDown1, form.UpDown2, form.UpDown3}.at(number - 1);
}

// Clicks go to the spin buttons but keys go to the field, since the field is what holds the focus
// while its number is stepped.
void Perform(SpinAction action, QLineEdit* field, UpDown* spin)
{
    switch (action) {
    case SpinAction::UpButton:
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        break;
    case SpinAction::DownButton:
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        break;
    case SpinAction::UpKey:
        QTest::keyClick(field, Qt::Key_Up);
        break;
    case SpinAction::DownKey:
        QTest::keyClick(field, Qt::Key_Down);
        break;
    }
}

void Perform(CheckBoxChange change, QCheckBox& checkBox)
{
    switch (change) {
    case CheckBoxChange::MouseClick:
        // A point near the left edge hits the box itself however wide the text is; the widget's
        // centre, where QTest clicks by default, need not lie on the box or its text.
        QTest::mouseClick(&checkBox, Qt::LeftButton, {}, QPoint(8, checkBox.height() / 2));
        break;
    case CheckBoxChange::SpaceKey:
        QTest::keyClick(&checkBox, Qt::Key_Space);
        break;
    case CheckBoxChange::SetChecked:
        checkBox.setChecked(!checkBox.isChecked());
        break;
    case CheckBoxChange::ToggleAction:
        // Changes the state the way a screen reader would, without any mouse or key event reaching
        // the check box.
        QAccessible::queryAccessibleInterface(&checkBox)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        break;
    }
}

// Counts the paint events of one widget; the shown drawing area gets one per redraw.
class PaintCounter : public QObject {
public:
    // The counter keeps no pointer to the widget. Qt drops the filter when the counter is
    // destroyed, so it may be a local variable of a test.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        // Returning false passes the event on; with true the widget would never paint and the test
        // would change what it measures.
        return false;
    }

private:
    int m_count = 0;
};

// The form and its parts by the names the layout gives them.
QObject* PartNamed(TForm1& form, const QString& name)
{
    // The map is built from the given form on every call, so no pointer outlives the form a test
    // works with. at() throws for a name that is not listed.
    const std::map<QString, QObject*> parts{
        {"Form1", &form}, {"PaintBox1", form.PaintBox1}, {"Panel1", form.Panel1},
        {"Label1", form.Label1}, {"Label2", form.Label2}, {"Label3", form.Label3},
        {"UpDown1", form.UpDown1}, {"UpDown2", form.UpDown2}, {"UpDown3", form.UpDown3},
        {"Edit1", form.Edit1}, {"Edit2", form.Edit2}, {"Edit3", form.Edit3},
        {"CheckBox1", form.CheckBox1}, {"Button1", form.Button1}, {"Button2", form.Button2},
        {"Timer1", form.Timer1}};
    return parts.at(name);
}

// Gives null for Timer1, which is a QObject but no widget, so callers pass names of visible parts
// only.
QWidget* ControlNamed(TForm1& form, const QString& name)
{
    return qobject_cast<QWidget*>(PartNamed(form, name));
}

// The controls that take the focus, in tab order.
const QStringList TabStops{"Edit1", "Edit2", "Edit3", "CheckBox1", "Button1", "Button2"};

// Button is what remains when the control is neither a field nor a check box. That is right for
// the names in TabStops, where only Button1 and Button2 are left over.
form::FocusedKind FocusedKindOf(QWidget* control)
{
    if (qobject_cast<QLineEdit*>(control))
        return form::FocusedKind::Field;
    if (qobject_cast<QCheckBox*>(control))
        return form::FocusedKind::CheckBox;
    return form::FocusedKind::Button;
}

// The names must equal the words the keyboard test collects, because the two are compared as text.
// With no default label, a compiler can warn when an enumerator is added without a name here.
QString ActionName(form::KeyAction action)
{
    switch (action) {
    case form::KeyAction::None: return QStringLiteral("None");
    case form::KeyAction::NextControl: return QStringLiteral("NextControl");
    case form::KeyAction::PreviousControl: return QStringLiteral("PreviousControl");
    case form::KeyAction::StepUp: return QStringLiteral("StepUp");
    case form::KeyAction::StepDown: return QStringLiteral("StepDown");
    case form::KeyAction::Toggle: return QStringLiteral("Toggle");
    case form::KeyAction::Click: return QStringLiteral("Click");
    }
    return {};
}

// The value the layout table gives the part's property; nothing where the table has none.
std::optional<QVariant> TableValue(const QString& part, const QByteArray& property)
{
    // The timer's interval is a constant of its own, so it is answered before the lookup among the
    // controls, whatever property was asked for.
    if (part == QStringLiteral("Timer1"))
        return QVariant(form::TimerIntervalMs);
    const form::Control& control = form::ControlNamed(part.toStdString());
    const form::Rect& bounds = control.Bounds;
    if (property == "geometry")
        return QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    if (property == "pos")
        return QPoint(bounds.Left, bounds.Top);
    if (property == "text")
        return QString::fromUtf8(control.Text);
    // Reached for example by "checked" of CheckBox1; the caller then checks the live part alone.
    return std::nullopt;
}

// QCOMPARE returns from the function it stands in. A mismatch here is recorded as a failure of the
// running test, but the lines after the call still run.
void CompareWithScene(const PaintBox& paintBox, const scene::FrameInput& input)
{
    QCOMPARE(paintBox.Frame(), SceneFrame(paintBox.DeviceSize(), paintBox.devicePixelRatioF(), input));
}

} // namespace

// Test data columns travel as QVariant, which needs these types declared. The macro has to stand
// at global scope and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(SpinAction)
Q_DECLARE_METATYPE(form::Key)
Q_DECLARE_METATYPE(CheckBoxChange)

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationIdentity(*qApp); }

    // Waits until the window is active, not merely visible, because QApplication::focusWidget()
    // reports a widget only for the active window and several tests rely on it. If the wait fails,
    // QTest skips the test function.
    void init()
    {
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup() { m_form.reset(); }

    void windowIsFixedCentredAndNamed()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Kantrollen"));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kantrollen"));
        QCOMPARE(qApp->applicationName(), QStringLiteral("Kantrollbahn"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.kantrollbahn.Kantrollbahn"));
        QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(64, 64)));
        QCOMPARE(m_form->size(), QSize(1006, 560));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        const Qt::WindowFlags flags = m_form->windowFlags();
        QVERIFY(flags.testFlags(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testAnyFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // The platform may shift the client area by its frame margins.
        const QPoint offCentre = m_form->geometry().center() - m_form->screen()->geometry().center();
        // The sum of the horizontal and vertical offsets may reach 4 pixels, so 2 across and 2
        // down still pass while 3 and 2 do not.
        QVERIFY(offCentre.manhattanLength() <= 4);
        QCOMPARE(m_form->Panel1->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
    }

    void partsHaveTheirLayoutValues_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("property");
        // The value column is a QVariant because the rows hold rectangles, points, texts, a truth
        // value and a number.
        QTest::addColumn<QVariant>("value");
        const auto row = [](const char* part, const char* property, const QVariant& value) {
            QTest::addRow("%s %s", part, property) << part << QByteArray(property) << value;
        };
        row("PaintBox1", "geometry", QRect(0, 0, 1006, 497));
        // The panel begins where the drawing area ends, at 497, and its 63 rows fill the window's
        // height of 560.
        row("Panel1", "geometry", QRect(0, 497, 1006, 63));
        // Labels are sized to their text, which depends on the fonts at hand.
        row("Label1", "pos", QPoint(16, 20));
        row("Label2", "pos", QPoint(152, 20));
        row("Label3", "pos", QPoint(304, 20));
        row("Label1", "text", QStringLiteral("Größe"));
        row("Label2", "text", QStringLiteral("Eckenzahl"));
        row("Label3", "text", QStringLiteral("Geschwindigkeit"));
        row("Edit1", "geometry", QRect(72, 16, 49, 24));
        // Each pair of spin buttons touches the right edge of its field: 72 + 49 = 121 here, 224 +
        // 49 = 273 and 416 + 49 = 465 for the other two. Moving or widening a field therefore
        // means moving its buttons as well.
        row("UpDown1", "geometry", QRect(121, 16, 16, 24));
        row("Edit2", "geometry", QRect(224, 16, 49, 24));
        row("UpDown2", "geometry", QRect(273, 16, 16, 24));
        row("Edit3", "geometry", QRect(416, 16, 49, 24));
        row("UpDown3", "geometry", QRect(465, 16, 16, 24));
        row("Edit1", "text", QStringLiteral("25"));
        row("Edit2", "text", QStringLiteral("4"));
        row("Edit3", "text", QStringLiteral("20"));
        row("CheckBox1", "geometry", QRect(536, 18, 137, 17));
        row("CheckBox1", "text", QStringLiteral("Kurve zeichnen"));
        row("CheckBox1", "checked", false);
        row("Button1", "geometry", QRect(720, 16, 113, 25));
        row("Button1", "text", QStringLiteral("Simulation"));
        row("Button2", "geometry", QRect(848, 16, 113, 25));
        row("Button2", "text", QStringLiteral("Zurücksetzen"));
        row("Timer1", "interval", 10);
    }

    void partsHaveTheirLayoutValues()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        // Reads the property by name from the live object. A misspelt name yields an invalid
        // QVariant, which equals none of the expected values, so the row fails instead of passing
        // unnoticed.
        QCOMPARE(PartNamed(*m_form, part)->property(property), value);
        // The window is built from the table, which must give the same values.
        if (const std::optional<QVariant> table = TableValue(part, property))
            QCOMPARE(*table, value);
    }

    void fontsAreSizedInPixels_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("form") << "Form1" << "MS Sans Serif" << 11;
        QTest::newRow("panel") << "Panel1" << "Verdana" << 13;
        // The panel's children take its font, whatever Qt's style gives their classes.
        for (const char* child : {"Label1", "Edit1", "CheckBox1", "Button1"})
            QTest::newRow(child) << child << "Verdana" << 13;
    }

    void fontsAreSizedInPixels()
    {
        QFETCH(QString, control);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        const QFont font = ControlNamed(*m_form, control)->font();
        // family() gives the name that was asked for, not the font the system puts in its place,
        // so this holds on machines without these fonts.
        QCOMPARE(font.family(), family);
        // pixelSize() is -1 for a font sized in points, so this also shows that the size was set
        // in pixels.
        QCOMPARE(font.pixelSize(), pixelSize);
    }

    void fieldsAreNamedByTheirLabels_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("size") << 1 << QStringLiteral("Größe");
        QTest::newRow("corner count") << 2 << QStringLiteral("Eckenzahl");
        QTest::newRow("speed") << 3 << QStringLiteral("Geschwindigkeit");
    }

    void fieldsAreNamedByTheirLabels()
    {
        QFETCH(int, field);
        QFETCH(QString, name);
        // The name is asked for through the accessibility interface, as a screen reader would, and
        // has to be the text of the label beside the field.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Field(*m_form, field));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void drawingAreaIsAGraphicThatDescribesTheScene_data()
    {
        QTest::addColumn<QString>("cornerText");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("sizeValue");
        QTest::addColumn<QString>("description");
        QTest::newRow("start") << "4" << "25" << false << 25 << "Wagen mit 4-eckigen Rädern, Größe 25";
        QTest::newRow("six corners") << "6" << "25" << false << 25 << "Wagen mit 6-eckigen Rädern, Größe 25";
        // The description gives the size that is drawn, 60 after clamping, while the field goes on
        // showing 99.
        QTest::newRow("size beyond the range") << "4" << "99" << false << 60 << "Wagen mit 4-eckigen Rädern, Größe 60";
        QTest::newRow("corner path") << "4" << "25" << true << 25
                                     << "Wagen mit 4-eckigen Rädern, Größe 25, Kurve gezeichnet";
    }

    // Changed the way an assistive technology changes them: text through the field's editable
    // text, the check box through its toggle action.
    void drawingAreaIsAGraphicThatDescribesTheScene()
    {
        QFETCH(QString, cornerText);
        QFETCH(QString, sizeText);
        QFETCH(bool, ticked);
        QFETCH(int, sizeValue);
        QFETCH(QString, description);
        QAccessibleInterface* drawingArea = QAccessible::queryAccessibleInterface(m_form->PaintBox1);
        QCOMPARE(drawingArea->role(), QAccessible::Graphic);
        QCOMPARE(drawingArea->text(QAccessible::Name), QStringLiteral("Zeichenfläche"));

        for (auto [field, text] : {std::pair{m_form->Edit2, cornerText}, std::pair{m_form->Edit1, sizeText}}) {
            // Only a text that differs is replaced, so the "start" row checks the description of a
            // form whose fields nobody has touched.
            if (field->text() != text)
                QAccessible::queryAccessibleInterface(field)->editableTextInterface()->replaceText(
                    0, static_cast<int>(field->text().size()), text);
        }
        if (ticked)
            QAccessible::queryAccessibleInterface(m_form->CheckBox1)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());

        QCOMPARE(drawingArea->text(QAccessible::Description), description);
        QCOMPARE(m_form->Edit2->text(), cornerText);
        QCOMPARE(m_form->Edit1->text(), sizeText);
        // The corner texts of the rows are all within the range and can be converted directly. The
        // size needs its own column because one row goes beyond the range.
        const scene::FrameInput input{cornerText.toInt(), sizeValue, CartX, ticked};
        CompareWithScene(*m_form->PaintBox1, input);
    }

    // An assistive technology presses a button through its action, which Qt delivers as an
    // animated click a moment later.
    void pressActionsWorkLikeClicks()
    {
        const auto press = [](QWidget* widget) {
            QAccessible::queryAccessibleInterface(widget)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        };
        QAccessibleInterface* startStop = QAccessible::queryAccessibleInterface(m_form->Button1);
        // The first press starts the animation and the second stops it. Ending on a stop matters
        // for the next step, where a running timer would move the cart away from the positions set
        // and expected.
        for (const QString& caption : {QStringLiteral("Abbruch"), QStringLiteral("Simulation")}) {
            press(m_form->Button1);
            // The press takes effect only once the event loop runs, so the caption is polled until
            // it changes or the time limit passes; a plain comparison would come too early.
            QTRY_COMPARE(startStop->text(QAccessible::Name), caption);
        }
        CartX = 300.0;
        press(m_form->Button2);
        QTRY_COMPARE(CartX, 80.0);
        press(m_form->UpDown2->UpButton());
        QTRY_COMPARE(m_form->Edit2->text(), QStringLiteral("5"));
        // Only the corner count and the position are filled in: one step up from 4 corners gives
        // 5, and the other values stay at FrameInput's defaults, as the form's other fields were
        // not touched.
        scene::FrameInput input;
        input.CornerCount = 5;
        input.CartX = CartX;
        CompareWithScene(*m_form->PaintBox1, input);
    }

    void startsWithSizeSelectedAndTypingReplacesIt()
    {
        QCOMPARE(QApplication::focusWidget(), m_form->Edit1);
        QCOMPARE(m_form->Edit1->selectedText(), QStringLiteral("25"));
        // The key goes to the field while "25" is selected, so the result is "4" and not "254" or
        // "425".
        QTest::keyClick(m_form->Edit1, Qt::Key_4);
        QCOMPARE(m_form->Edit1->text(), QStringLiteral("4"));
        scene::FrameInput input;
        // The typed 4 is below the smallest size, so the frame is drawn with 10 although the field
        // shows 4.
        input.SizeValue = 10;
        input.CartX = CartX;
        CompareWithScene(*m_form->PaintBox1, input);
    }

    void fieldsTakeTextBeyondQtsDefaultLength()
    {
        // QLineEdit cuts text at 32767 characters unless told otherwise, and 40000 is beyond that.
        // As a number the text is far above the range, so the tick moves by the highest speed,
        // 5.0.
        const QString longText(40000, u'9');
        m_form->Edit3->setText(longText);
        QCOMPARE(m_form->Edit3->text(), longText);
        QCOMPARE(TickDistance(*m_form), 5.0);
    }

    void oddFieldTextIsReadClampedAndReportsNothing_data()
    {
        QTest::addColumn<QString>("cornerText");
        QTest::addColumn<int>("cornerCount");
        // Text with no readable number counts as too low and becomes 3 corners, while a number
        // that is too high becomes 16.
        QTest::newRow("empty") << QString() << 3;
        // Leading spaces are skipped however many there are, so the 7 at the end is still read.
        QTest::newRow("a million spaces, then 7") << QString(1'000'000, u' ') + u'7' << 7;
        // A number far too long for any integer type has to end at the upper limit and must not
        // wrap around to some other value.
        QTest::newRow("a million digits") << QString(1'000'000, u'9') << 16;
        QTest::newRow("fullwidth digits") << QStringLiteral("\uFF11\uFF12") << 3;
        QTest::newRow("Greek") << QStringLiteral("\u03A9\u03BC\u03B5\u03B3\u03B1") << 3;
        // Unlike spaces, the control characters in front stop the reading, so the 5 is never
        // reached and the lower limit applies.
        QTest::newRow("control characters") << QStringLiteral("\u0007\t\r\n5") << 3;
        // Reading stops at the first character that is no digit and keeps what came before, here
        // 12.
        QTest::newRow("surrogate pair after digits") << QStringLiteral("12\U0001F600") << 12;
    }

    // Whatever stands in a field, the redraw clamps what it reads, keeps the text as typed
    // and shows no message, also while the animation runs.
    void oddFieldTextIsReadClampedAndReportsNothing()
    {
        QFETCH(QString, cornerText);
        QFETCH(int, cornerCount);
        const MessageBoxCatcher boxes;
        m_form->Button1->click();
        m_form->Edit2->setText(cornerText);
        QCOMPARE(boxes.Shown().size(), 0);
        QCOMPARE(m_form->Edit2->text(), cornerText);
        scene::FrameInput input;
        input.CornerCount = cornerCount;
        input.CartX = CartX;
        CompareWithScene(*m_form->PaintBox1, input);
        m_form->Timer1Timer();
        // The tick has moved the cart, so the position is read again; with the earlier one the
        // expected frame would be a tick behind.
        input.CartX = CartX;
        CompareWithScene(*m_form->PaintBox1, input);
    }

    void spinButtonsAndArrowKeysStepWithinTheRange_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<SpinAction>("action");
        QTest::addColumn<QString>("after");
        QTest::addColumn<double>("speed");
        // In the rows for the corner and size fields the last column is 2.0, the speed of the
        // untouched third field. It shows that stepping one field leaves the speed alone.
        QTest::newRow("Up key adds a corner") << 2 << "4" << SpinAction::UpKey << "5" << 2.0;
        QTest::newRow("Up key at 16 corners") << 2 << "16" << SpinAction::UpKey << "16" << 2.0;
        QTest::newRow("Down key at 3 corners") << 2 << "3" << SpinAction::DownKey << "3" << 2.0;
        QTest::newRow("up button grows the size") << 1 << "25" << SpinAction::UpButton << "26" << 2.0;
        QTest::newRow("down button at size 10") << 1 << "10" << SpinAction::DownButton << "10" << 2.0;
        QTest::newRow("Down key at size 60") << 1 << "60" << SpinAction::DownKey << "59" << 2.0;
        QTest::newRow("up button at speed 50") << 3 << "50" << SpinAction::UpButton << "50" << 5.0;
        QTest::newRow("down button at speed 1") << 3 << "1" << SpinAction::DownButton << "1" << 0.1;
        // Text the spin buttons cannot take over leaves them at their last position, 20.
        QTest::newRow("up button over a speed beyond range") << 3 << "99" << SpinAction::UpButton << "21" << 2.1;
        QTest::newRow("Down key over a word") << 3 << "schnell" << SpinAction::DownKey << "19" << 1.9;
    }

    void spinButtonsAndArrowKeysStepWithinTheRange()
    {
        QFETCH(int, field);
        QFETCH(QString, before);
        QFETCH(SpinAction, action);
        QFETCH(QString, after);
        QFETCH(double, speed);
        QLineEdit* edit = Field(*m_form, field);
        // The text is set before the step, because the step has to start from what stands in the
        // field at that moment.
        edit->setText(before);
        edit->setFocus();
        Perform(action, edit, SpinButtons(*m_form, field));
        QCOMPARE(edit->text(), after);
        // Measured last, since the tick moves the cart and redraws. For the third field it proves
        // that the stepped text is also the value the form reads: 21 gives 2.1.
        QCOMPARE(TickDistance(*m_form), speed);
    }

    void heldSpinButtonRepeats()
    {
        QToolButton* up = m_form->UpDown2->UpButton();
        QTest::mousePress(up, Qt::LeftButton);
        // The press alone takes the corner count from 4 to 5, so reaching 6 needs at least one
        // automatic repeat. The macro keeps the event loop running, which the repeat timer depends
        // on.
        QTRY_VERIFY(m_form->Edit2->text().toInt() >= 6);
        QTest::mouseRelease(up, Qt::LeftButton);
    }

    // Every key of the form's keyboard table on every control that takes the focus does what
    // the table says, and nothing else. Tab wraps from the last control to the first.
    void keysDoWhatTheKeyboardTableSays_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<form::Key>("key");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // ShiftTab and Enter appear twice because two Qt key codes lead to the same entry of the
        // keyboard table: Tab with Shift or Backtab, and Return or the keypad's Enter.
        const struct {
            form::Key Key;
            const char* Name;
            int QtKey;
            Qt::KeyboardModifiers Modifiers;
        } keys[]{
            {form::Key::Tab, "Tab", Qt::Key_Tab, Qt::NoModifier},
            {form::Key::ShiftTab, "Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier},
            {form::Key::ShiftTab, "Backtab", Qt::Key_Backtab, Qt::ShiftModifier},
            {form::Key::Left, "Left", Qt::Key_Left, Qt::NoModifier},
            {form::Key::Right, "Right", Qt::Key_Right, Qt::NoModifier},
            {form::Key::Up, "Up", Qt::Key_Up, Qt::NoModifier},
            {form::Key::Down, "Down", Qt::Key_Down, Qt::NoModifier},
            {form::Key::Space, "Space", Qt::Key_Space, Qt::NoModifier},
            {form::Key::Enter, "Return", Qt::Key_Return, Qt::NoModifier},
            {form::Key::Enter, "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
            {form::Key::Escape, "Escape", Qt::Key_Escape, Qt::NoModifier},
        };
        // Pairs each of the 6 controls with each of the 11 keys, which makes 66 rows.
        for (const QString& focused : TabStops)
            for (const auto& key : keys)
                QTest::addRow("%s on %s", key.Name, qPrintable(focused)) << focused << key.Key << key.QtKey << key.Modifiers;
    }

    void keysDoWhatTheKeyboardTableSays()
    {
        QFETCH(QString, focused);
        QFETCH(form::Key, key);
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QWidget* target = ControlNamed(*m_form, focused);
        // The focus is set before the spies are created, so what they record comes from the key
        // alone.
        target->setFocus();
        QSignalSpy startClicks(m_form->Button1, &QPushButton::clicked);
        QSignalSpy resetClicks(m_form->Button2, &QPushButton::clicked);
        QSignalSpy toggles(m_form->CheckBox1, &QCheckBox::toggled);
        auto* field = qobject_cast<QLineEdit*>(target);
        // Remembers the number before the key is sent, to recognise a step of one in either
        // direction afterwards. It stays 0 and unused for controls that are not fields.
        const int number = field ? field->text().toInt() : 0;

        QTest::keyClick(target, static_cast<Qt::Key>(qtKey), modifiers);

        // What the key did, in the table's words.
        QStringList done;
        const qsizetype at = TabStops.indexOf(focused);
        QWidget* now = QApplication::focusWidget();
        // The remainder makes the order a ring: from Button2, index 5, the next is (5 + 1) % 6 =
        // 0, Edit1. Going back adds the size first so that the index never turns negative: from
        // Edit1 it is (0 + 6 - 1) % 6 = 5.
        if (now == ControlNamed(*m_form, TabStops[(at + 1) % TabStops.size()]))
            done << "NextControl";
        else if (now == ControlNamed(*m_form, TabStops[(at + TabStops.size() - 1) % TabStops.size()]))
            done << "PreviousControl";
        else if (now != target)
            done << "focus to " + (now ? now->objectName() : QStringLiteral("nothing"));
        // A field entered by key must have its whole text selected, so that typing replaces it.
        // The check is left out when the focus stayed where it was.
        if (auto* entered = qobject_cast<QLineEdit*>(now); entered && now != target)
            QCOMPARE(entered->selectedText(), entered->text());
        if (field && field->text() == QString::number(number + 1))
            done << "StepUp";
        if (field && field->text() == QString::number(number - 1))
            done << "StepDown";
        // Only a single toggle of the focused check box counts as the table's action. Two toggles,
        // or one caused from another control, give words that no table entry has.
        if (!toggles.isEmpty())
            done << (target == m_form->CheckBox1 && toggles.size() == 1 ? "Toggle" : "toggled elsewhere");
        if (!startClicks.isEmpty() || !resetClicks.isEmpty()) {
            // With Button1 or Button2 focused, the key must have clicked that button once and the
            // other not at all; anything else is reported as clicked elsewhere.
            const bool ownClick = (target == m_form->Button1 ? startClicks : resetClicks).size() == 1
                                  && startClicks.size() + resetClicks.size() == 1;
            done << (ownClick ? "Click" : "clicked elsewhere");
        }
        if (done.isEmpty())
            done << "None";

        const form::KeyAction expected = form::ActionFor(key, FocusedKindOf(target));
        // All observed effects are joined, so a key that does two things gives a text such as
        // "NextControl, Click", which matches no single action and fails.
        QCOMPARE(done.join(u", "), ActionName(expected));
    }

    // Spin buttons never take the focus: after a click the field they step still has it.
    void spinButtonClickLeavesTheFocusInItsField_data()
    {
        QTest::addColumn<QString>("spinButtons");
        QTest::addColumn<bool>("up");
        for (const char* name : {"UpDown1", "UpDown2", "UpDown3"}) {
            QTest::addRow("%s up", name) << name << true;
            QTest::addRow("%s down", name) << name << false;
        }
    }

    void spinButtonClickLeavesTheFocusInItsField()
    {
        QFETCH(QString, spinButtons);
        QFETCH(bool, up);
        auto* spin = qobject_cast<UpDown*>(ControlNamed(*m_form, spinButtons));
        // The layout table names the field that belongs to the buttons as their Buddy, so the test
        // follows the table and needs no pairing of its own.
        QWidget* field = ControlNamed(*m_form, QString::fromUtf8(form::ControlNamed(spinButtons.toStdString()).Buddy));
        // The field gets the focus first; a button that took it on the click would then show up as
        // a different focus widget.
        field->setFocus();
        QTest::mouseClick(up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void checkBoxChangeRedrawsOnceWithOrWithoutThePath_data()
    {
        QTest::addColumn<CheckBoxChange>("change");
        QTest::addColumn<bool>("running");
        QTest::newRow("mouse click, stopped") << CheckBoxChange::MouseClick << false;
        QTest::newRow("mouse click, running") << CheckBoxChange::MouseClick << true;
        QTest::newRow("Space key") << CheckBoxChange::SpaceKey << false;
        QTest::newRow("setChecked") << CheckBoxChange::SetChecked << false;
        QTest::newRow("accessible toggle action") << CheckBoxChange::ToggleAction << false;
    }

    // However the state changes, the drawing area shows the new frame at once, drawn once.
    void checkBoxChangeRedrawsOnceWithOrWithoutThePath()
    {
        QFETCH(CheckBoxChange, change);
        QFETCH(bool, running);
        if (running)
            m_form->Button1->click();
        const PaintCounter paints(m_form->PaintBox1);
        QSignalSpy ticks(m_form->Timer1, &AnimationTimer::Tick);
        scene::FrameInput input;
        // A new form starts without the path, so the first change ticks the box and the second
        // clears it, which covers both directions.
        for (const bool checked : {true, false}) {
            const int paintsBefore = paints.Count();
            ticks.clear();
            Perform(change, *m_form->CheckBox1);
            QCOMPARE(m_form->CheckBox1->isChecked(), checked);
            // While the animation runs, each tick adds a paint of its own. The change itself may
            // add exactly one: with no tick the difference is 1, with two ticks it is 3. A second
            // redraw for the same change would break the sum.
            QCOMPARE(paints.Count() - paintsBefore, 1 + ticks.count());
            input.CartX = CartX;
            input.ShowCornerPath = checked;
            CompareWithScene(*m_form->PaintBox1, input);
        }
    }

    void shownFrameMatchesScene_data()
    {
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("cornerText");
        QTest::addColumn<QString>("speedText");
        QTest::addColumn<bool>("cornerPath");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("sizeValue");
        QTest::addColumn<int>("cornerCount");
        QTest::addColumn<double>("cartX");
        QTest::newRow("start") << "25" << "4" << "20" << false << 0 << 25 << 4 << 80.0;
        // At speed text 20 the cart moves 2.0 per tick, so 37 ticks take it from 80 to 80 + 74 =
        // 154.
        QTest::newRow("triangles at the largest size") << "60" << "3" << "20" << true << 37 << 60 << 3 << 154.0;
        // Size 99 is lowered to 60 and corner count 20 to 16; 200 ticks of 2.0 give 80 + 400 =
        // 480.
        QTest::newRow("texts beyond the ranges") << "99" << "20" << "20" << true << 200 << 60 << 16 << 480.0;
        // A leading $ marks a hexadecimal number, so $1E is 30, and reading "7x" stops at the
        // letter and gives 7. Five ticks of 2.0 lead to 90.
        QTest::newRow("hexadecimal and trailing letters") << "$1E" << "7x" << "20" << false << 5 << 30 << 7 << 90.0;
        // Speed text 15 means 1.5 per tick, and three ticks end at 84.5. Both sides must round the
        // half pixel alike for the frames to match.
        QTest::newRow("position halfway between pixels") << "10" << "5" << "15" << true << 3 << 10 << 5 << 84.5;
    }

    void shownFrameMatchesScene()
    {
        QFETCH(QString, sizeText);
        QFETCH(QString, cornerText);
        QFETCH(QString, speedText);
        QFETCH(bool, cornerPath);
        QFETCH(int, ticks);
        QFETCH(int, sizeValue);
        QFETCH(int, cornerCount);
        QFETCH(double, cartX);
        // The fields are filled before the ticks, since the speed has to be in place for the first
        // tick; changing texts does not move the cart.
        m_form->Edit1->setText(sizeText);
        m_form->Edit2->setText(cornerText);
        m_form->Edit3->setText(speedText);
        m_form->CheckBox1->setChecked(cornerPath);
        for (int tick = 0; tick < ticks; ++tick)
            m_form->Timer1Timer();
        // Where ticks ran, the last one has already drawn the frame. Without ticks the frame is
        // requested directly.
        if (ticks == 0)
            m_form->PaintBox1Paint();

        const scene::FrameInput input{cornerCount, sizeValue, cartX, cornerPath};
        const PaintBox& paintBox = *m_form->PaintBox1;
        const QImage expected = SceneFrame(paintBox.DeviceSize(), paintBox.devicePixelRatioF(), input);
        QCOMPARE(paintBox.Frame(), expected);

        // What reaches the screen is the kept frame, blitted without drawing it again.
        const qint64 keptFrame = paintBox.Frame().cacheKey();
        // grab() renders the widget into a pixmap. The conversion is needed because images of
        // different formats never compare equal, and SceneFrame delivers RGB32.
        const QImage onScreen = m_form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // An unchanged key shows that the grab painted from the kept image; a new drawing, even an
        // identical one, would have changed it.
        QCOMPARE(paintBox.Frame().cacheKey(), keptFrame);
        QCOMPARE(CartX, cartX);
        QCOMPARE(onScreen, expected);
    }

    void frameCoversDrawingAreaInDevicePixels()
    {
        // The expected ratio comes from the environment the test is started in and is 1 when the
        // variable is not set, so the same test serves every scale.
        const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        const PaintBox& paintBox = *m_form->PaintBox1;
        QCOMPARE(paintBox.devicePixelRatioF(), ratio);
        // At fractional ratios the last, partly covered device pixel counts.
        const QSize deviceSize(static_cast<int>(std::ceil(1006 * ratio)), static_cast<int>(std::ceil(497 * ratio)));
        // At ratio 1.5 the width is exactly 1006 * 1.5 = 1509, but the height of 497 * 1.5 = 745.5
        // is rounded up to 746.
        QCOMPARE(paintBox.Frame().size(), deviceSize);
        QCOMPARE(paintBox.Frame().devicePixelRatio(), ratio);
    }

private:
    // Created by init() and destroyed by cleanup(), so widget pointers taken from it are valid
    // only within one test.
    std::unique_ptr<TForm1> m_form;
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
