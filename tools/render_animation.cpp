// Replays what the window shows, tick by tick, and writes it as a lossless animated GIF.

#include "animation/AnimationState.h"
#include "export/AnimationExport.h"
#include "fields/FieldReaders.h"
#include "qt_utf16/Utf16View.h"
#include "tools/CommandLine.h"
#include "tools/Outputs.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

constexpr int MinTicks = 1;
constexpr int MaxTicks = 1'000'000;

struct Options {
    animation_export::Replay Replay;
    std::string Out;
    std::string Positions;
};

// Nothing when --help or --version was answered.
std::optional<Options> ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Replays the animation from one redraw at --cart-x and --ticks timer ticks, "
                       "and writes every second tick as a frame of an animated GIF."));
    command_line::AddFrameOptions(parser);
    parser.addOptions({
        command_line::ValueOption(QStringLiteral("speed"), QStringLiteral("Speed field text, read as the window reads it.")),
        command_line::ValueOption(QStringLiteral("ticks"), QStringLiteral("Timer ticks after the first redraw, %1 to %2.")
                                                               .arg(MinTicks)
                                                               .arg(MaxTicks)),
        command_line::ValueOption(QStringLiteral("out"), QStringLiteral("GIF file to write, or - for standard output.")),
        command_line::ValueOption(QStringLiteral("positions"),
                                  QStringLiteral("File to write the cart position drawn at every tick to, ticks 0 to "
                                                 "--ticks, one per line; - for standard output instead of the "
                                                 "position after the last tick.")),
    });
    if (!command_line::Parse(parser, arguments))
        return std::nullopt;
    const command_line::FrameOptions frame = command_line::ReadFrameOptions(parser);
    return Options{
        .Replay = {
            .Width = frame.Width,
            .Height = frame.Height,
            .Start = frame.Input,
            .Speed = fields::ReadSpeed(Utf16View(command_line::RequiredValue(parser, QStringLiteral("speed")))),
            .Ticks = command_line::WholeNumber(parser, QStringLiteral("ticks"), MinTicks, MaxTicks),
        },
        .Out = command_line::RequiredValue(parser, QStringLiteral("out")).toStdString(),
        .Positions = parser.value(QStringLiteral("positions")).toStdString(),
    };
}

// Set by Ctrl+C or SIGTERM; the export looks at it after every tick.
volatile std::sig_atomic_t StopSignal = 0;

void RequestStop(int signal)
{
    StopSignal = signal;
}

void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Ends the program the way the signal would have, so that callers see it was interrupted.
[[noreturn]] void EndBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

// Ticks done, rate and time left, on a terminal's standard error once the export has run
// for a second; nothing at all when standard error is not a terminal. Its line is ended when
// the bar is destroyed, so that a message after it, a failure's too, starts on a line of its own.
class ProgressBar {
public:
    explicit ProgressBar(int ticks)
        : m_ticks(ticks)
        , m_terminal(isatty(STDERR_FILENO) == 1)
    {
    }

    void Update(int done)
    {
        if (!m_terminal)
            return;
        const Clock::time_point now = Clock::now();
        if (now - m_start < ShowAfter || (m_shown && now - m_lastShown < Refresh && done < m_ticks))
            return;
        m_shown = true;
        m_lastShown = now;
        const double seconds = std::chrono::duration<double>(now - m_start).count();
        const double rate = done / seconds;
        const int filled = static_cast<int>(static_cast<long long>(BarWidth) * done / m_ticks);
        const std::string bar = std::string(filled, '#') + std::string(BarWidth - filled, '.');
        std::fprintf(stderr, "\r[%s] %d/%d ticks  %.0f ticks/s  %.0f s left ", bar.c_str(), done, m_ticks, rate,
                     (m_ticks - done) / rate);
    }

    ~ProgressBar()
    {
        if (m_shown)
            std::fputc('\n', stderr);
    }

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto ShowAfter = std::chrono::seconds(1);
    static constexpr auto Refresh = std::chrono::milliseconds(100);
    static constexpr int BarWidth = 30;

    int m_ticks;
    bool m_terminal;
    bool m_shown = false;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastShown;
};

int Run(const QStringList& arguments)
{
    const std::optional<Options> parsed = ParseOptions(arguments);
    if (!parsed)
        return 0;
    const Options& options = *parsed;

    // Caught before the temporary files exist, so that no signal can leave one behind.
    CatchStopSignals();
    std::optional<double> cartX;
    bool onStandardOutput = false;
    {
        tool::Outputs outputs;
        tool::Output& gif = outputs.Open("out", options.Out);
        tool::Output* positions = options.Positions.empty() ? nullptr : &outputs.Open("positions", options.Positions);
        onStandardOutput = outputs.WriteStandardOutput();
        // The position drawn at every tick, one line each.
        const auto addPosition = [positions](double drawnCartX) {
            if (!positions)
                return;
            char line[32];
            const int length = std::snprintf(line, sizeof line, "%.17g\n", drawnCartX);
            if (!positions->Write(line, static_cast<std::size_t>(length)))
                throw positions->Error();
        };
        ProgressBar progress(options.Replay.Ticks);
        const auto write = [&gif](std::span<const std::uint8_t> bytes) {
            return gif.Write(bytes.data(), bytes.size());
        };
        const auto tickDone = [&progress, &addPosition](int done, double drawnCartX) {
            addPosition(drawnCartX);
            progress.Update(done);
            return StopSignal == 0;
        };
        addPosition(options.Replay.Start.CartX);
        try {
            cartX = animation_export::Export(options.Replay, write, tickDone);
        } catch (const std::runtime_error& error) {
            throw gif.Failed() ? gif.Error() : tool::CannotWrite("out", options.Out, error.what());
        }
        if (cartX)
            outputs.Commit();
        // Stopped: the outputs go out of scope uncommitted, which removes the temporary files.
    }
    if (!cartX)
        EndBySignal(StopSignal);
    if (!onStandardOutput)
        std::printf("%.17g\n", *cartX);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return command_line::RunTool(argc, argv, Run);
}
