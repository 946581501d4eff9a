// Drives a million timer ticks through the window's own handlers, offscreen, with the corner
// path on and the top speed, and reports the range of CartX and the memory in use.

#include "app/AnimationTimer.h"
#include "app/TForm1.h"
#include "form/CartX.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long ticks = argc > 1 ? std::atol(argv[1]) : 1'000'000;

    TForm1 form;
    form.show();
    form.Edit3->setText(QStringLiteral("50"));
    form.CheckBox1->click();

    const long startKiB = ResidentKiB();
    double least = CartX;
    double greatest = CartX;
    for (long tick = 0; tick < ticks; ++tick) {
        emit form.Timer1->Tick();
        least = std::min(least, CartX);
        greatest = std::max(greatest, CartX);
    }
    const long endKiB = ResidentKiB();

    std::printf("ticks %ld\nleast CartX %.17g\ngreatest CartX %.17g\nmemory at start %ld KiB\nmemory at end %ld KiB\n",
                ticks, least, greatest, startKiB, endKiB);
    return 0;
}
