#pragma once

#include "scene/Frame.h"
#include "tools/RunTool.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>

// What render-frame and render-animation share on their command lines: the frame's options
// with their limits, the reading of the field texts, --help and --version. A bad argument
// throws a tool::Failure naming the option.
namespace command_line {

// tool::RunTool for a tool that reads its command line with Qt: `run` takes the arguments as
// QCommandLineParser::parse does, the program first.
int RunTool(int argc, char** argv, const std::function<int(const QStringList&)>& run);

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

} // namespace command_line
