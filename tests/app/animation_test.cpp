/*
 * Drives a TForm1 that is never shown through its start/stop button, reset button, speed field and
 * timer, and checks what each leaves behind: the cart position in the global CartX, the button
 * caption, the two timer states and the kept frame. CartX outlives each form, so init() builds a
 * fresh form for every test and building it puts the cart back at 80. Frames are compared with
 * SceneFrame's drawing of the same state, or by cache key where the question is whether a redraw
 * took place.
 */
#include "app/AnimationTimer.h"
#include "app/ApplicationIdentity.h"
#include "app/PaintBox.h"
#include "app/TForm1.h"
#include "form/CartX.h"
#include "tests/app/MessageBoxCatcher.h"
#include "tests/app/SceneFrame.h"
#include "tests/app/TickDistance.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Sets the position alone and leaves the rest to FrameInput's defaults, so comparisons hold only
// while those defaults match the values a new form's fields start with.
scene::FrameInput StartInput(double cartX)
{
    scene::FrameInput input;
    input.CartX = cartX;
    return input;
}

} // namespace

class AnimationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationIdentity(*qApp); }
    void init() { m_form = std::make_unique<TForm1>(); }
    void cleanup() { m_form.reset(); }

    // The cart stands elsewhere, as after a run, when the form is built: only FormCreate
    // can put it back; the first frame waits for the first paint request.
    void startState()
    {
        // The form from init() goes before CartX is changed, so the new form alone meets the odd
        // position.
        m_form.reset();
        CartX = -1234.5;
        m_form = std::make_unique<TForm1>();
        QVERIFY(m_form->PaintBox1->Frame().isNull());
        QCOMPARE(CartX, 80.0);
        QVERIFY(!m_form->Timer1->IsEnabled());
        QCOMPARE(m_form->Button1->text(), QStringLiteral("Simulation"));
        // A tick draws a frame and moves the cart, so this stands after the checks for a null
        // frame and for 80. The untouched speed field holds 20, which makes 2.0 per tick.
        QCOMPARE(TickDistance(*m_form), 2.0);
    }

    void startStopStartKeepsTheCartAndDrawsNothing()
    {
        m_form->PaintBox1Paint();
        CartX = 300.0;
        // QImage's cache key changes when the image is replaced or written to, so an equal key
        // shows that nothing was redrawn, even with the same pixels.
        const qint64 shownFrame = m_form->PaintBox1->Frame().cacheKey();
        for (const bool running : {true, false, true}) {
            m_form->Button1->click();
            QCOMPARE(m_form->Timer1->IsEnabled(), running);
            QCOMPARE(m_form->Timer1->IsTicking(), running);
            QCOMPARE(m_form->Button1->text(), running ? QStringLiteral("Abbruch") : QStringLiteral("Simulation"));
            QCOMPARE(CartX, 300.0);
            QCOMPARE(m_form->PaintBox1->Frame().cacheKey(), shownFrame);
        }
    }

    void resetPutsTheCartBackAndKeepsTheState_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("stopped") << false;
        QTest::newRow("running") << true;
    }

    void resetPutsTheCartBackAndKeepsTheState()
    {
        QFETCH(bool, running);
        if (running)
            m_form->Button1->click();
        const QString caption = m_form->Button1->text();
        CartX = 500.0;
        m_form->Button2->click();
        QCOMPARE(CartX, 80.0);
        QCOMPARE(m_form->Timer1->IsEnabled(), running);
        QCOMPARE(m_form->Button1->text(), caption);
        const PaintBox& paintBox = *m_form->PaintBox1;
        QCOMPARE(paintBox.Frame(), SceneFrame(paintBox.DeviceSize(), paintBox.devicePixelRatioF(), StartInput(80.0)));
    }

    void speedComesFromTheSpeedField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("speed");
        // The speed is a tenth of the field's number after clamping to 1 to 50: 99 becomes 50 and
        // gives 5.0, while a word or an empty field is raised to 1 and gives 0.1.
        QTest::newRow("lowest") << "1" << 0.1;
        QTest::newRow("highest") << "50" << 5.0;
        QTest::newRow("beyond the range") << "99" << 5.0;
        QTest::newRow("no number") << "schnell" << 0.1;
        QTest::newRow("empty") << "" << 0.1;
    }

    void speedComesFromTheSpeedField()
    {
        QFETCH(QString, text);
        QFETCH(double, speed);
        const qint64 earlierFrame = m_form->PaintBox1->Frame().cacheKey();
        m_form->Edit3->setText(text);
        QCOMPARE(m_form->Edit3->text(), text);
        QCOMPARE(CartX, 80.0);
        QVERIFY(m_form->PaintBox1->Frame().cacheKey() != earlierFrame);
        // QCOMPARE compares doubles with a relative tolerance, which absorbs the rounding in a
        // difference such as 80.1 - 80.
        QCOMPARE(TickDistance(*m_form), speed);
    }

    void timerTickMovesTheCartBySpeedAndRedraws()
    {
        QSignalSpy ticks(m_form->Timer1, &AnimationTimer::Tick);
        m_form->Button1->click();
        QVERIFY(ticks.wait());
        m_form->Button1->click();
        QVERIFY(!m_form->Timer1->IsTicking());
        // wait() may return after more than one tick, so the position follows from the count:
        // three ticks give 86. The timer is stopped first so that neither number changes any more.
        const double expected = 80.0 + 2.0 * ticks.count();
        QCOMPARE(CartX, expected);
        const PaintBox& paintBox = *m_form->PaintBox1;
        QCOMPARE(paintBox.Frame(), SceneFrame(paintBox.DeviceSize(), paintBox.devicePixelRatioF(), StartInput(expected)));
    }

    void failedStartIsReportedAndTheNextClicksStopAndRetry()
    {
        // Has to exist before the click, because the box would otherwise hold the test in its
        // modal loop.
        const MessageBoxCatcher boxes;
        m_form->Timer1->SimulateTimerShortage(true);
        m_form->Button1->click();
        QCOMPARE(boxes.Shown().size(), 1);
        const ShownMessage& shown = boxes.Shown().front();
        QCOMPARE(shown.Title, QStringLiteral("Kantrollbahn"));
        QCOMPARE(shown.Text, QStringLiteral("Not enough timers available."));
        QCOMPARE(shown.Icon, QMessageBox::Critical);
        QCOMPARE(shown.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // After a failed start the timer is enabled but not ticking. The next click therefore
        // counts as a stop and shows no second box, and the one after it tries a real start.
        QVERIFY(m_form->Timer1->IsEnabled());
        QVERIFY(!m_form->Timer1->IsTicking());
        QCOMPARE(m_form->Button1->text(), QStringLiteral("Simulation"));

        m_form->Button1->click();
        QCOMPARE(boxes.Shown().size(), 1);
        QVERIFY(!m_form->Timer1->IsEnabled());
        QCOMPARE(m_form->Button1->text(), QStringLiteral("Simulation"));

        m_form->Timer1->SimulateTimerShortage(false);
        m_form->Button1->click();
        QVERIFY(m_form->Timer1->IsTicking());
        QCOMPARE(m_form->Button1->text(), QStringLiteral("Abbruch"));
        QCOMPARE(boxes.Shown().size(), 1);
    }

private:
    std::unique_ptr<TForm1> m_form;
};

QTEST_MAIN(AnimationTest)
#include "animation_test.moc"
