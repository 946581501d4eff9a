// The running program in a real window: speed 50 and the corner path set through the
// widgets, the animation run for a while (20 s unless told otherwise), then the frames drawn
// and shown per second, the share of one core the process used, and the CPU time per shown
// frame as a multiple of the floor measured in the same process: a white image of the
// drawing area's device size created and copied once. Run it in the X server that
// tests/support/display_session.py --x11 starts.

#include "AnimationTimer.h"
#include "ApplicationIdentity.h"
#include "Image.h"
#include "PaintBox.h"
#include "TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Counts the paint events that put a frame on screen.
class PaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of the least any frame costs, at the given device size.
double FloorCpuSeconds(QSize deviceSize)
{
    constexpr int Repeats = 2000;
    scene::Image window(deviceSize.width(), deviceSize.height());
    const double start = CpuSeconds();
    for (int i = 0; i < Repeats; ++i) {
        const scene::Image frame(deviceSize.width(), deviceSize.height());
        std::copy_n(frame.Bits(), static_cast<std::size_t>(frame.Width()) * frame.Height(), window.Bits());
        // Keeps the copy from being optimised away.
        asm volatile("" : : "r"(window.Bits()) : "memory");
    }
    return (CpuSeconds() - start) / Repeats;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ApplyApplicationIdentity(application);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;

    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.activateWindow();

    form.Edit3->setFocus();
    form.Edit3->selectAll();
    QTest::keyClicks(form.Edit3, QStringLiteral("50"));
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);

    int ticks = 0;
    QObject::connect(form.Timer1, &AnimationTimer::Tick, [&ticks] { ++ticks; });
    PaintCounter paints;
    form.PaintBox1->installEventFilter(&paints);

    const double cpuAtStart = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    application.exec();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuAtStart;

    const double floor = FloorCpuSeconds(form.PaintBox1->DeviceSize());
    std::printf("frames drawn per second %.1f\nframes shown per second %.1f\ncpu use %.1f%% of one core\n",
                ticks / elapsed, paints.Count / elapsed, 100.0 * cpu / elapsed);
    std::printf("cpu per shown frame %.1f us, %.2f x the floor (%.1f us)\n", 1e6 * cpu / paints.Count,
                cpu / paints.Count / floor, 1e6 * floor);
    return 0;
}
