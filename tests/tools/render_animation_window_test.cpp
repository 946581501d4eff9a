/*
 * Runs the window's paint and timer handlers in this process and the render-animation program in
 * another, from the same field texts, start position and area, and requires both to end at exactly
 * the same cart position. The window's result is read from the global CartX, the tool's from its
 * standard output.
 */
#include "app/PaintBox.h"
#include "app/TForm1.h"
#include "form/CartX.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// render-animation's final cart position against the window's own handlers: one redraw,
// then N timer ticks, with the same field texts.
class RenderAnimationWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot of the same name once per row; QFETCH there must use these column
    // names and types.
    void cartPositionAfterTheLastTick_data()
    {
        QTest::addColumn<QString>("corners");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<double>("cartX");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("curve");
        QTest::newRow("start state") << "4" << "25" << "20" << 80.0 << 40 << false;
        // At 5 px a tick from 1003 the wrap-around falls on tick 13, one the file leaves out.
        QTest::newRow("wrap on an odd tick") << "4" << "25" << "50" << 1003.0 << 301 << true;
        QTest::newRow("texts read as the window reads them") << " $10" << "abc" << "99" << 700.5 << 1000 << true;
        // The empty speed still reaches the tool, as an empty argument after --speed.
        QTest::newRow("slowest, from the left") << "3" << "60" << "" << -300.0 << 7 << false;
    }

    void cartPositionAfterTheLastTick()
    {
        QFETCH(QString, corners);
        QFETCH(QString, size);
        QFETCH(QString, speed);
        QFETCH(double, cartX);
        QFETCH(int, ticks);
        QFETCH(bool, curve);

        TForm1 form;
        // Edit1 takes the size and Edit2 the corners, the reverse of the column order.
        form.Edit1->setText(size);
        form.Edit2->setText(corners);
        form.Edit3->setText(speed);
        form.CheckBox1->setChecked(curve);
        // CartX is shared by all rows, so each sets it anew before the first paint.
        CartX = cartX;
        form.PaintBox1Paint();
        for (int tick = 0; tick < ticks; ++tick)
            form.Timer1Timer();

        // The tool gets the paint box's size in device pixels, so both sides work with the same
        // drawing area.
        const QSize area = form.PaintBox1->DeviceSize();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList arguments{"--width", QString::number(area.width()), "--height", QString::number(area.height()),
                              "--corners", corners, "--size", size, "--speed", speed,
                              "--cart-x", QString::number(cartX, 'g', 17), "--ticks", QString::number(ticks),
                              "--out", dir.filePath("a.gif")};
        if (curve)
            arguments << "--curve";
        QProcess tool;
        tool.start(QStringLiteral(RENDER_ANIMATION), arguments);
        // False as well when the tool could not be started.
        QVERIFY(tool.waitForFinished(120'000));
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);
        bool ok = false;
        // The output must be one number and nothing else besides surrounding white space. It is
        // compared with == below because QCOMPARE accepts doubles that are merely close.
        const double printed = tool.readAllStandardOutput().trimmed().toDouble(&ok);
        QVERIFY(ok);
        // 17 significant digits give back the very double.
        QVERIFY2(printed == CartX, qPrintable(QStringLiteral("tool %1, window %2")
                                                  .arg(printed, 0, 'g', 17)
                                                  .arg(CartX, 0, 'g', 17)));
    }
};

// The form's widgets need the application object that this main creates. The moc include is there
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(RenderAnimationWindowTest)
#include "render_animation_window_test.moc"
