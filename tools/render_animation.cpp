// Replays what the window shows, tick by tick, and writes it as a lossless animated GIF.

#include "AnimationExport.h"
#include "AnimationState.h"
#include "CommandLine.h"
#include "FieldReaders.h"
#include "Utf16View.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

using command_line::UsageError;

constexpr int MinTicks = 1;
constexpr int MaxTicks = 1'000'000;

struct Options {
    animation_export::Replay Replay;
    QString Out;
    QString Positions;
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
        command_line::ValueOption(QStringLiteral("out"), QStringLiteral("GIF file to write.")),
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
        .Out = command_line::RequiredValue(parser, QStringLiteral("out")),
        .Positions = parser.value(QStringLiteral("positions")),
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
// for a second; nothing at all when standard error is not a terminal.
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

    // Ends the bar's line, if one was shown.
    void Finish()
    {
        if (m_shown)
            std::fputc('\n', stderr);
        m_shown = false;
    }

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

UsageError CannotWrite(const QString& option, const QString& path, const QString& why)
{
    return UsageError{QStringLiteral("--%1: cannot write %2: %3").arg(option, path, why)};
}

// The position drawn at every tick, one line each, on standard output or into a file that,
// like the GIF, appears only once complete.
class PositionList {
public:
    // An empty path asks for no list.
    explicit PositionList(const QString& path)
        : m_toStandardOutput(path == QStringLiteral("-"))
    {
        if (path.isEmpty() || m_toStandardOutput)
            return;
        m_file.emplace(path);
        if (!m_file->open(QIODevice::WriteOnly))
            throw CannotWrite(QStringLiteral("positions"), path, m_file->errorString());
    }

    bool ToStandardOutput() const { return m_toStandardOutput; }

    void Add(double cartX)
    {
        if (!m_toStandardOutput && !m_file)
            return;
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%.17g\n", cartX);
        if (m_toStandardOutput)
            std::fwrite(line, 1, static_cast<std::size_t>(length), stdout);
        else
            m_file->write(line, length); // a failed write fails the commit
    }

    // Nothing to do for standard output or without a list.
    void Commit()
    {
        if (m_file && !m_file->commit())
            throw CannotWrite(QStringLiteral("positions"), m_file->fileName(), m_file->errorString());
    }

private:
    bool m_toStandardOutput;
    std::optional<QSaveFile> m_file;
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
    bool positionsOnStandardOutput = false;
    {
        // Written beside the target and renamed over it only once complete.
        QSaveFile file(options.Out);
        if (!file.open(QIODevice::WriteOnly))
            throw CannotWrite(QStringLiteral("out"), options.Out, file.errorString());
        PositionList positions(options.Positions);
        positionsOnStandardOutput = positions.ToStandardOutput();
        ProgressBar progress(options.Replay.Ticks);
        const auto write = [&file](std::span<const std::uint8_t> bytes) {
            const auto size = static_cast<qint64>(bytes.size());
            return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
        };
        const auto tickDone = [&progress, &positions](int done, double drawnCartX) {
            positions.Add(drawnCartX);
            progress.Update(done);
            return StopSignal == 0;
        };
        positions.Add(options.Replay.Start.CartX);
        try {
            cartX = animation_export::Export(options.Replay, write, tickDone);
        } catch (const std::bad_alloc&) {
            throw UsageError{QStringLiteral("--width, --height: not enough memory for frames of %1 x %2 pixels")
                                 .arg(options.Replay.Width)
                                 .arg(options.Replay.Height)};
        } catch (const std::runtime_error& error) {
            progress.Finish();
            throw CannotWrite(QStringLiteral("out"), options.Out,
                              file.error() != QFileDevice::NoError ? file.errorString() : error.what());
        }
        progress.Finish();
        if (cartX) {
            if (!file.commit())
                throw CannotWrite(QStringLiteral("out"), options.Out, file.errorString());
            try {
                positions.Commit();
            } catch (const UsageError&) {
                QFile::remove(options.Out); // every file or none
                throw;
            }
        }
        // Stopped: the files go out of scope uncommitted, which removes the temporary ones.
    }
    if (!cartX)
        EndBySignal(StopSignal);
    if (!positionsOnStandardOutput)
        std::printf("%.17g\n", *cartX);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return command_line::RunTool(argc, argv, Run);
}
