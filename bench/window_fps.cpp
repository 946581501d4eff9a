// The running program in a real window: speed 50 and the corner path set through the
// widgets, the animation run for a while (20 s unless told otherwise), then the frames drawn
// and shown per second, the share of one core the process used, and the CPU time per shown
// frame as a multiple of the floor measured in the same process: a white image of the
// drawing area's device size created and copied once. Run it in the X server that
// tests/support/display_session.py --x11 starts.
//
// Besides, what the toolkit alone costs: the animation stopped, the rectangles the running
// program showed are shown again in the same order every 10 ms, from the kept frame and
// without redrawing it, for as long again. The two take turns a second at a time, so the
// shared machine's changing load falls on both alike.

#include "app/AnimationTimer.h"
#include "app/ApplicationIdentity.h"
#include "app/PaintBox.h"
#include "app/TForm1.h"
#include "form/FormLayout.h"
#include "raster/Image.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Keeps the rectangle of each paint event that puts a frame on screen.
class PaintRecorder : public QObject {
public:
    std::vector<QRect> Shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Shown.push_back(static_cast<QPaintEvent*>(event)->rect());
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

struct Usage {
    double Elapsed = 0.0;
    double Cpu = 0.0;

    Usage& operator+=(const Usage& other)
    {
        Elapsed += other.Elapsed;
        Cpu += other.Cpu;
        return *this;
    }
};

// Runs the event loop for the given time and says how long it took and what CPU it used.
Usage RunFor(int milliseconds)
{
    const double cpuAtStart = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // A loop of its own: quitting the application would close the window.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return {clock.nsecsElapsed() / 1e9, CpuSeconds() - cpuAtStart};
}

// CPU seconds of the least any frame costs, at the given device size.
double FloorCpuSeconds(QSize deviceSize)
{
    constexpr int Repeats = 2000;
    raster::Image window(deviceSize.width(), deviceSize.height());
    const double start = CpuSeconds();
    for (int i = 0; i < Repeats; ++i) {
        const raster::Image frame(deviceSize.width(), deviceSize.height());
        std::copy_n(frame.Bits(), static_cast<std::size_t>(frame.Width()) * frame.Height(), window.Bits());
        // Keeps the copy from being optimised away.
        asm volatile("" : : "r"(window.Bits()) : "memory");
    }
    return (CpuSeconds() - start) / Repeats;
}

// Shows the given logical rectangles again, one per tick and round and round, without
// drawing the frame anew: what each shown frame costs the toolkit.
Usage ShowAgain(PaintBox& paintBox, const std::vector<QRect>& shown, int milliseconds)
{
    std::size_t next = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(form::TimerIntervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QRectF logical = shown[next++ % shown.size()];
        const qreal ratio = paintBox.devicePixelRatioF();
        paintBox.ShowChanged(QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect());
    });
    timer.start();
    return RunFor(milliseconds);
}

void PrintCpuPerShownFrame(const char* what, const Usage& usage, std::size_t shown, double floor)
{
    std::printf("%s %.1f us, %.2f x the floor (%.1f us)\n", what, 1e6 * usage.Cpu / shown,
                usage.Cpu / shown / floor, 1e6 * floor);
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
    PaintRecorder paints;
    form.PaintBox1->installEventFilter(&paints);

    constexpr int TurnMs = 1000;
    Usage running;
    Usage toolkit;
    std::size_t shownRunning = 0;
    std::size_t shownToolkit = 0;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    for (int turn = 0; turn < seconds; ++turn) {
        // Paused and resumed through the timer itself: the button's new text would be painted
        // inside the measured time.
        form.Timer1->SetEnabled(true);
        running += RunFor(TurnMs);
        form.Timer1->SetEnabled(false);
        const std::vector<QRect> shown = std::move(paints.Shown);
        if (shown.empty()) {
            std::fprintf(stderr, "no frame was shown\n");
            return 1;
        }
        shownRunning += shown.size();
        paints.Shown.clear();
        toolkit += ShowAgain(*form.PaintBox1, shown, TurnMs);
        shownToolkit += paints.Shown.size();
        paints.Shown.clear();
    }

    const double floor = FloorCpuSeconds(form.PaintBox1->DeviceSize());
    std::printf("frames drawn per second %.1f\nframes shown per second %.1f\ncpu use %.1f%% of one core\n",
                ticks / running.Elapsed, shownRunning / running.Elapsed, 100.0 * running.Cpu / running.Elapsed);
    PrintCpuPerShownFrame("cpu per shown frame", running, shownRunning, floor);
    std::printf("toolkit alone, the same rectangles shown again without redrawing: %.1f shown per second\n",
                shownToolkit / toolkit.Elapsed);
    PrintCpuPerShownFrame("toolkit alone cpu per shown frame", toolkit, shownToolkit, floor);
    return 0;
}
