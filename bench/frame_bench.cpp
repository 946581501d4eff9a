// Cost of one whole frame, and of one tick of the running program, against the least any frame
// costs: an image created white and copied once to the window.

#include "export/AnimationExport.h"
#include "animation/AnimationState.h"
#include "scene/Frame.h"
#include "fields/FieldReaders.h"
#include "raster/Image.h"
#include "fields/ReadBounded.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Stands in for the window's backing store: one copy per frame goes there.
void CopyToWindow(const raster::Image& frame, raster::Image& window)
{
    std::copy_n(frame.Bits(), static_cast<std::size_t>(frame.Width()) * frame.Height(), window.Bits());
    benchmark::DoNotOptimize(window.Bits());
}

void CopyToWindow(const raster::Image& frame, raster::Image& window, const raster::PixelRect& changed)
{
    for (int y = changed.Y1; y < changed.Y2; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width());
        std::copy(frame.Bits() + row + changed.X1, frame.Bits() + row + changed.X2, window.Bits() + row + changed.X1);
    }
    benchmark::DoNotOptimize(window.Bits());
}

void Floor(benchmark::State& state, int width, int height)
{
    raster::Image window(width, height);
    for (auto _ : state) {
        raster::Image frame(width, height);
        CopyToWindow(frame, window);
    }
}

void Frame(benchmark::State& state, int width, int height, scene::FrameInput input)
{
    raster::Image window(width, height);
    for (auto _ : state) {
        raster::Image frame(width, height);
        raster::Surface surface = frame.MakeSurface();
        scene::FrameStore oneFrame(scene::FrameStore::Use::OneFrame);
        benchmark::DoNotOptimize(animation::Redraw(surface, input, oneFrame));
        CopyToWindow(frame, window);
    }
}

// An export of 200 ticks that runs through the wrap-around, to an output that only counts
// its bytes. Each iteration writes many file frames: the counter says how many.
void Export(benchmark::State& state)
{
    const animation_export::Replay replay{
        .Width = 1006,
        .Height = 497,
        .Start = {.CornerCount = 16, .SizeValue = 10, .CartX = 800, .ShowCornerPath = true},
        .Speed = fields::ReadSpeed(u"50"),
        .Ticks = 200,
    };
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        const auto count = [&bytes](std::span<const std::uint8_t> written) {
            bytes += written.size();
            return true;
        };
        benchmark::DoNotOptimize(animation_export::Export(replay, count, [](int, double) { return true; }));
    }
    state.counters["file_frames"] = animation_export::FileFrameCount(replay.Ticks);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The texts of the size and corner fields, which the running program reads at every redraw.
struct FieldTexts {
    std::u16string Size;
    std::u16string Corners;
};

// The running program: `ticks` ticks of `speed` from input.CartX, each redrawn through the
// kept store and its changed rectangle copied to the window; the time per tick. With texts,
// each tick first reads the size and the corner count from them, as the program does. Between
// iterations the cart goes back outside the timing, which drops the path points kept beyond.
void Ticks(benchmark::State& state, int width, int height, scene::FrameInput input, double speed, int ticks,
           const std::optional<FieldTexts>& texts)
{
    raster::Image frame(width, height);
    raster::Image window(width, height);
    raster::Surface surface = frame.MakeSurface();
    scene::FrameStore store;
    const double start = input.CartX;
    for (auto _ : state) {
        input.CartX = start;
        CopyToWindow(frame, window, animation::Redraw(surface, input, store).Changed);
        const auto began = std::chrono::steady_clock::now();
        for (int tick = 0; tick < ticks; ++tick) {
            input.CartX = animation::Tick(input.CartX, speed);
            if (texts) {
                input.SizeValue = fields::ReadSizeValue(texts->Size);
                input.CornerCount = fields::ReadCornerCount(texts->Corners);
            }
            const animation::Redrawn redrawn = animation::Redraw(surface, input, store);
            CopyToWindow(frame, window, redrawn.Changed);
            input.CartX = redrawn.CartX;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
        state.SetIterationTime(spent.count() / ticks);
    }
}

// A million spaces before the number, which a field takes as typed.
std::u16string MillionSpacesBefore(std::u16string_view number)
{
    return std::u16string(1'000'000, u' ').append(number);
}

void MillionSpaces(benchmark::State& state)
{
    const std::u16string text = MillionSpacesBefore(u"5");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBounded(text, 10, 60));
}

constexpr scene::FrameInput Start{.CornerCount = 4, .SizeValue = 25, .CartX = 80, .ShowCornerPath = false};
constexpr scene::FrameInput WorstNarrow{.CornerCount = 16, .SizeValue = 10, .CartX = 1000, .ShowCornerPath = true};
constexpr scene::FrameInput TickWorst{.CornerCount = 16, .SizeValue = 10, .CartX = 900, .ShowCornerPath = true};
constexpr scene::FrameInput WorstWide{.CornerCount = 16, .SizeValue = 10, .CartX = 3800, .ShowCornerPath = true};

// Which floor each case is measured against.
const std::map<std::string, std::string> FloorOf{
    {"Frame/start/1006x497", "Floor/1006x497"},
    {"Frame/worst/1006x497", "Floor/1006x497"},
    {"Frame/worst/3840x2000", "Floor/3840x2000"},
    {"Tick/worst/1006x497", "Floor/1006x497"},
    {"Tick/long-texts/1006x497", "Floor/1006x497"},
    {"ReadBounded/million-spaces", "Floor/1006x497"},
    {"Export/200-ticks/1006x497", "Floor/1006x497"},
};

// The usual console table, followed by each case's time as a multiple of its floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the mean (reported after the single runs) is the figure to use.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                const auto frames = run.counters.find("file_frames");
                const std::string name = run.run_name.function_name;
                m_framesPerIteration[name] = frames != run.counters.end() ? frames->second.value : 1.0;
                m_timePerIteration[name] = run.GetAdjustedRealTime();
            }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, floor] : FloorOf) {
            const auto caseTime = m_timePerIteration.find(name);
            const auto floorTime = m_timePerIteration.find(floor);
            if (caseTime == m_timePerIteration.end() || floorTime == m_timePerIteration.end())
                continue;
            const double frames = m_framesPerIteration[name];
            const std::string label = frames > 1 ? name + " per file frame" : name;
            std::printf("%-28s %6.2f x %s\n", label.c_str(), caseTime->second / frames / floorTime->second, floor.c_str());
        }
    }

private:
    std::map<std::string, double> m_timePerIteration;
    std::map<std::string, double> m_framesPerIteration;
};

bool WantsConsoleFormat(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            return std::strcmp(argv[i] + 19, "console") == 0;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Floor/1006x497", Floor, 1006, 497);
    benchmark::RegisterBenchmark("Floor/3840x2000", Floor, 3840, 2000);
    benchmark::RegisterBenchmark("Frame/start/1006x497", Frame, 1006, 497, Start);
    benchmark::RegisterBenchmark("Frame/worst/1006x497", Frame, 1006, 497, WorstNarrow);
    benchmark::RegisterBenchmark("Frame/worst/3840x2000", Frame, 3840, 2000, WorstWide);
    // At speed 5.0, 32 ticks from 900 to 1060.
    benchmark::RegisterBenchmark("Tick/worst/1006x497", Ticks, 1006, 497, TickWorst, 5.0, 32, std::nullopt)
        ->UseManualTime();
    // Tick/worst with its texts after a million spaces each.
    benchmark::RegisterBenchmark("Tick/long-texts/1006x497", Ticks, 1006, 497, TickWorst,
                                 fields::ReadSpeed(MillionSpacesBefore(u"50")), 32,
                                 FieldTexts{MillionSpacesBefore(u"10"), MillionSpacesBefore(u"16")})
        ->UseManualTime();
    benchmark::RegisterBenchmark("ReadBounded/million-spaces", MillionSpaces);
    benchmark::RegisterBenchmark("Export/200-ticks/1006x497", Export);

    const bool console = WantsConsoleFormat(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter ratios;
    benchmark::RunSpecifiedBenchmarks(console ? &ratios : nullptr);
    benchmark::Shutdown();
    return 0;
}
