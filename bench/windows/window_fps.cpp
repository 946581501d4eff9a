// The Windows program's window animating, as bench/window-fps measures the Qt window: speed 50
// and the corner path set through the controls, the animation run for a while (20 s unless
// told otherwise), then the frames drawn and shown per second, the share of one core the
// process used, and the CPU time per shown frame as a multiple of the floor measured in the
// same process: a white image of the drawing area's device size created and copied once.
//
// Besides, what the toolkit alone costs: the animation stopped, the rectangles the running
// program showed are shown again in the same order every 10 ms, from the kept frame and
// without redrawing it, for as long again. The two take turns a second at a time, so the
// shared machine's changing load falls on both alike. Run it under Wine in an X server, or on
// Windows.

#include "form/FormLayout.h"
#include "raster/Image.h"
#include "windows/TForm1.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double CpuSeconds()
{
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double WallSeconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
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

// Runs the message loop for the given time and says how long it took and what CPU it used;
// counts the animation timer's ticks on the way.
Usage RunFor(int milliseconds, const windows::TForm1& form, int& ticks)
{
    const double cpuAtStart = CpuSeconds();
    const double start = WallSeconds();
    const double end = start + milliseconds / 1000.0;
    for (double now = start; now < end; now = WallSeconds()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>((end - now) * 1000) + 1, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER && message.hwnd == form.Handle() && form.Timer1->IsEnabled())
                ++ticks;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return {WallSeconds() - start, CpuSeconds() - cpuAtStart};
}

// CPU seconds of the least any frame costs, at the given device size.
double FloorCpuSeconds(SIZE deviceSize)
{
    constexpr int Repeats = 2000;
    raster::Image window(deviceSize.cx, deviceSize.cy);
    const double start = CpuSeconds();
    for (int i = 0; i < Repeats; ++i) {
        const raster::Image frame(deviceSize.cx, deviceSize.cy);
        std::copy_n(frame.Bits(), static_cast<std::size_t>(frame.Width()) * frame.Height(), window.Bits());
        // Keeps the copy from being optimised away.
        asm volatile("" : : "r"(window.Bits()) : "memory");
    }
    return (CpuSeconds() - start) / Repeats;
}

void PrintCpuPerShownFrame(const char* what, const Usage& usage, std::size_t shown, double floor)
{
    std::printf("%s %.1f us, %.2f x the floor (%.1f us)\n", what, 1e6 * usage.Cpu / shown,
                usage.Cpu / shown / floor, 1e6 * floor);
}

// Shows the given rectangles again, one per 10 ms and round and round, without drawing the
// frame anew: what each shown frame costs the toolkit.
struct ShowAgain {
    static inline windows::PaintBox* PaintBox = nullptr;
    static inline const std::vector<raster::PixelRect>* Shown = nullptr;
    static inline std::size_t Next = 0;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { PaintBox->Show((*Shown)[Next++ % Shown->size()]); }
};

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    windows::TForm1::PrepareProcess(instance);
    windows::TForm1 form(instance);
    form.Show(SW_SHOWNORMAL);

    int ticks = 0;
    RunFor(500, form, ticks); // the window's first paint
    SetWindowTextW(form.Edit3, L"50");
    SendMessageW(form.CheckBox1, BM_CLICK, 0, 0);

    std::vector<raster::PixelRect> shown;
    form.PaintBox1.ObserveShown([&shown](const raster::PixelRect& rect) { shown.push_back(rect); });

    constexpr int TurnMs = 1000;
    Usage running;
    Usage toolkit;
    std::size_t shownRunning = 0;
    std::size_t shownToolkit = 0;
    form.Button1Click();
    for (int turn = 0; turn < seconds; ++turn) {
        // Paused and resumed through the timer itself: the button's new caption would be drawn
        // inside the measured time.
        form.Timer1->SetEnabled(true);
        running += RunFor(TurnMs, form, ticks);
        form.Timer1->SetEnabled(false);
        const std::vector<raster::PixelRect> turnShown = std::move(shown);
        shown.clear();
        if (turnShown.empty()) {
            std::fprintf(stderr, "no frame was shown\n");
            return 1;
        }
        shownRunning += turnShown.size();

        ShowAgain::PaintBox = &form.PaintBox1;
        ShowAgain::Shown = &turnShown;
        ShowAgain::Next = 0;
        const UINT_PTR timer = SetTimer(nullptr, 0, form::TimerIntervalMs, ShowAgain::Tick);
        int unused = 0;
        toolkit += RunFor(TurnMs, form, unused);
        KillTimer(nullptr, timer);
        shownToolkit += shown.size();
        shown.clear();
    }

    const double floor = FloorCpuSeconds(form.PaintBox1.DeviceSize());
    std::printf("frames drawn per second %.1f\nframes shown per second %.1f\ncpu use %.1f%% of one core\n",
                ticks / running.Elapsed, shownRunning / running.Elapsed, 100.0 * running.Cpu / running.Elapsed);
    PrintCpuPerShownFrame("cpu per shown frame", running, shownRunning, floor);
    std::printf("toolkit alone, the same rectangles shown again without redrawing: %.1f shown per second\n",
                shownToolkit / toolkit.Elapsed);
    PrintCpuPerShownFrame("toolkit alone cpu per shown frame", toolkit, shownToolkit, floor);
    std::fflush(stdout);
    return 0;
}
