#pragma once

#include "Frame.h"

#include <QCommandLineParser>
#include <QString>

#include <functional>

// What render-frame and render-animation share on their command lines: the frame's options
// with their limits, the reading of the field texts, --help and --version, and the one way a
// bad argument ends a run.
namespace command_line {

// A failure of the command line or of an output: one line naming the option, exit code 2.
struct UsageError {
    QString Message;
};

QCommandLineOption ValueOption(const QString& name, const QString& description);

// --width, --height, --corners, --size, --cart-x and --curve, besides --help and --version.
void AddFrameOptions(QCommandLineParser& parser);

// Parses; answers --help or --version on standard output and returns false for them.
bool Parse(QCommandLineParser& parser, const QStringList& arguments);

QString RequiredValue(const QCommandLineParser& parser, const QString& name);

// A required whole number within [lo, hi].
int WholeNumber(const QCommandLineParser& parser, const QString& name, int lo, int hi);

struct FrameOptions {
    int Width = 0;
    int Height = 0;
    scene::FrameInput Input; // field texts read as the window reads its fields
};

FrameOptions ReadFrameOptions(const QCommandLineParser& parser);

// Runs `run` on the program's arguments. A UsageError becomes one line on standard error,
// prefixed with the program's name, and exit code 2.
int RunTool(int argc, char** argv, const std::function<int(const QStringList&)>& run);

} // namespace command_line
