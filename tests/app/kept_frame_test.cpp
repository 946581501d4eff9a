// The window's redraw keeps what the next frame can reuse and repaints only what changed. Step
// by step through a run of the program, the frame it keeps and the picture in the window's
// backing store both equal the frame drawn from nothing. Run at pixel ratios 1, 1.5 and 2.

#include "app/ApplicationIdentity.h"
#include "app/PaintBox.h"
#include "app/TForm1.h"
#include "form/CartX.h"
#include "tests/app/SceneFrame.h"

#include "animation/AnimationState.h"

#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

enum class Action {
    Tick,       // Timer1's tick, Count times
    SizeText,   // the size field's text
    CornerText, // the corner count field's text
    SpeedText,  // the speed field's text
    ClickPath,  // a click on the corner path check box
    Reset,      // the reset button
    NearRightEdge, // the cart where many ticks would have taken it, 40 pixels left of the right edge
    TickUntilWrap, // ticks until the cart wraps around, then Count more
};

struct Step {
    Action What;
    QString Text;
    int Count = 1;
    // What the redraw and the tick read from the fields afterwards.
    int CornerCount;
    int SizeValue;
    double Speed;
};

} // namespace

Q_DECLARE_METATYPE(Step)

class KeptFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationIdentity(*qApp); }

    void everyFrameAndTheScreenEqualTheFrameDrawnFromNothing()
    {
        const std::vector<Step> steps = {
            {Action::SpeedText, "50", 1, 4, 25, 5.0},
            {Action::Tick, {}, 10, 4, 25, 5.0},
            {Action::ClickPath, {}, 1, 4, 25, 5.0},
            {Action::Tick, {}, 10, 4, 25, 5.0},
            {Action::CornerText, "16", 1, 16, 25, 5.0},
            {Action::Tick, {}, 5, 16, 25, 5.0},
            {Action::SizeText, "", 1, 16, 10, 5.0},       // an emptied field reads as 0, raised to 10
            {Action::Tick, {}, 5, 16, 10, 5.0},
            {Action::CornerText, "99", 1, 16, 10, 5.0},   // beyond the range: no change of key
            {Action::CornerText, "2", 1, 3, 10, 5.0},
            {Action::SizeText, "6O", 1, 3, 10, 5.0},      // reading stops at the letter O
            {Action::SizeText, "$3C", 1, 3, 60, 5.0},
            {Action::Tick, {}, 5, 3, 60, 5.0},
            {Action::Reset, {}, 1, 3, 60, 5.0},
            {Action::Tick, {}, 3, 3, 60, 5.0},
            {Action::ClickPath, {}, 1, 3, 60, 5.0},
            {Action::SpeedText, "7", 1, 3, 60, 0.7},      // 0.7 per tick: several ticks per axle column
            {Action::Tick, {}, 8, 3, 60, 0.7},
            {Action::SpeedText, "50", 1, 3, 60, 5.0},
            {Action::CornerText, "16", 1, 16, 60, 5.0},
            {Action::SizeText, "10", 1, 16, 10, 5.0},
            {Action::ClickPath, {}, 1, 16, 10, 5.0},
            {Action::NearRightEdge, {}, 1, 16, 10, 5.0},
            {Action::TickUntilWrap, {}, 5, 16, 10, 5.0},
            {Action::CornerText, "4", 1, 4, 10, 5.0},
            {Action::Tick, {}, 5, 4, 10, 5.0},
        };

        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const PaintBox& paintBox = *form.PaintBox1;
        int wraps = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const int wrapsBefore = wraps;
            int ticksBeforeWrap = 0;
            for (int repeat = 0; repeat < step.Count; ++repeat) {
                double drawnAt = CartX;
                switch (step.What) {
                case Action::Tick:
                    drawnAt = animation::Tick(CartX, step.Speed);
                    form.Timer1Timer();
                    break;
                case Action::TickUntilWrap:
                    // The repeats count from the wrap-around on.
                    if (wraps == wrapsBefore) {
                        QVERIFY(++ticksBeforeWrap < 1000);
                        --repeat;
                    }
                    drawnAt = animation::Tick(CartX, step.Speed);
                    form.Timer1Timer();
                    break;
                case Action::NearRightEdge:
                    CartX = drawnAt = paintBox.DeviceSize().width() - 40;
                    form.PaintBox1Paint();
                    break;
                case Action::SizeText: form.Edit1->setText(step.Text); break;
                case Action::CornerText: form.Edit2->setText(step.Text); break;
                case Action::SpeedText: form.Edit3->setText(step.Text); break;
                case Action::ClickPath: QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(8, form.CheckBox1->height() / 2)); break;
                case Action::Reset:
                    drawnAt = animation::StartPosition;
                    form.Button2->click();
                    break;
                }
                wraps += CartX < drawnAt ? 1 : 0;
                const scene::FrameInput input{step.CornerCount, step.SizeValue, drawnAt, form.CheckBox1->isChecked()};
                const QImage expected = SceneFrame(paintBox.DeviceSize(), paintBox.devicePixelRatioF(), input);
                const QByteArray where = QByteArray("step ") + QByteArray::number(qulonglong(i)) + " repeat "
                                         + QByteArray::number(repeat) + " at " + QByteArray::number(drawnAt);
                QVERIFY2(paintBox.Frame() == expected, where);
                const QRect whole = WholeDevicePixels(paintBox);
                QVERIFY2(OnScreen(form, whole) == expected.copy(whole), where + " (on screen)");
            }
        }
        QCOMPARE(wraps, 1);
    }

private:
    // The device pixels that lie wholly inside the drawing area: at ratio 1.5 its last row is
    // shared with the panel below, which is painted over it.
    static QRect WholeDevicePixels(const PaintBox& paintBox)
    {
        const qreal ratio = paintBox.devicePixelRatioF();
        return QRect(0, 0, static_cast<int>(paintBox.width() * ratio), static_cast<int>(paintBox.height() * ratio));
    }

    // What the window's backing store holds there: on the offscreen platform it is an image in
    // device pixels, and what is flushed to the screen elsewhere.
    static QImage OnScreen(TForm1& form, const QRect& devicePixels)
    {
        QPaintDevice* device = form.backingStore()->paintDevice();
        if (device->devType() != QInternal::Image)
            return {};
        QImage shown = static_cast<QImage*>(device)->copy(devicePixels).convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1.0);
        return shown;
    }
};

QTEST_MAIN(KeptFrameTest)
#include "kept_frame_test.moc"
