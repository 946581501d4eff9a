/*
 * Turns a Qt command line into checked frame options; arguments rejected here are thrown as a
 * tool::Failure, which the enclosing tool::RunTool prints. Inside the callback given to RunTool
 * the order is AddFrameOptions, Parse, then ReadFrameOptions, because the parser has no values
 * before parsing. When Parse returns false the answer is already printed, and required options may
 * be absent.
 */
#include "tools/CommandLine.h"

#include "fields/FieldReaders.h"
#include "qt_utf16/Utf16View.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace command_line {
namespace {

constexpr int MaxImageSide = 16384;
constexpr double MaxCartX = 100000.0;

// Being noreturn, it lets callers use their value straight after the check.
[[noreturn]] void Fail(const QString& message)
{
    throw tool::Failure{message.toStdString()};
}

double CartPosition(const QCommandLineParser& parser)
{
    bool ok = false;
    const double value = RequiredValue(parser, QStringLiteral("cart-x")).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > MaxCartX)
        Fail(QStringLiteral("--cart-x must be a finite number within +-%1").arg(MaxCartX));
    return value;
}

} // namespace

int RunTool(int argc, char** argv, const std::function<int(const QStringList&)>& run)
{
    // Must exist while `run` executes, since the parser and applicationName rely on the
    // application object.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KANTROLLBAHN_VERSION));
    return tool::RunTool(argc, argv, [&run](const std::vector<std::string>& arguments) {
        QStringList qtArguments{QString()}; // in the program's place, which the parser skips
        for (const std::string& argument : arguments)
            qtArguments.append(QString::fromStdString(argument));
        return run(qtArguments);
    });
}

QCommandLineOption ValueOption(const QString& name, const QString& description)
{
    return QCommandLineOption(name, description, QStringLiteral("value"));
}

void AddFrameOptions(QCommandLineParser& parser)
{
    // Makes -width mean --width; Qt's default would read it as the short options w, i, d, t and h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    const QString side = QStringLiteral("Image %1 in pixels, 1 to %2.");
    parser.addOptions({
        ValueOption(QStringLiteral("width"), side.arg(QStringLiteral("width")).arg(MaxImageSide)),
        ValueOption(QStringLiteral("height"), side.arg(QStringLiteral("height")).arg(MaxImageSide)),
        ValueOption(QStringLiteral("corners"), QStringLiteral("Corner count field text, read as the window reads it.")),
        ValueOption(QStringLiteral("size"), QStringLiteral("Size field text, read as the window reads it.")),
        ValueOption(QStringLiteral("cart-x"), QStringLiteral("Cart position in pixels, within +-%1.").arg(MaxCartX)),
        QCommandLineOption(QStringLiteral("curve"), QStringLiteral("Draw the corner path.")),
    });
}

bool Parse(QCommandLineParser& parser, const QStringList& arguments)
{
    // Unlike process(), parse() doesn't exit by itself, so an unknown option becomes a Failure
    // even beside --help.
    if (!parser.parse(arguments))
        Fail(parser.errorText());
    const bool help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    // Answered before positional arguments and required values are checked, so --help alone
    // succeeds; with both options set, help wins.
    if (help || parser.isSet(QStringLiteral("version"))) {
        const QString answer = help
            ? parser.helpText()
            : QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n';
        std::fputs(qPrintable(answer), stdout);
        return false;
    }
    if (!parser.positionalArguments().isEmpty())
        Fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    return true;
}

QString RequiredValue(const QCommandLineParser& parser, const QString& name)
{
    // Tells a missing option from an empty one: "--corners=" counts as set and yields empty text.
    // For a repeated option, value() returns the last one given.
    if (!parser.isSet(name))
        Fail(QStringLiteral("missing option --%1").arg(name));
    return parser.value(name);
}

int WholeNumber(const QCommandLineParser& parser, const QString& name, int lo, int hi)
{
    bool ok = false;
    const int value = RequiredValue(parser, name).toInt(&ok);
    // Text such as "12.5", or a number too large for int, clears ok; 0 for a width parses but
    // falls below lo = 1.
    if (!ok || value < lo || value > hi)
        Fail(QStringLiteral("--%1 must be a whole number from %2 to %3").arg(name).arg(lo).arg(hi));
    return value;
}

FrameOptions ReadFrameOptions(const QCommandLineParser& parser)
{
    // Braced initializers run in written order, so with several bad options the first one here,
    // starting at width, is reported.
    return FrameOptions{
        .Width = WholeNumber(parser, QStringLiteral("width"), 1, MaxImageSide),
        .Height = WholeNumber(parser, QStringLiteral("height"), 1, MaxImageSide),
        .Input = {
            .CornerCount = fields::ReadCornerCount(Utf16View(RequiredValue(parser, QStringLiteral("corners")))),
            .SizeValue = fields::ReadSizeValue(Utf16View(RequiredValue(parser, QStringLiteral("size")))),
            .CartX = CartPosition(parser),
            .ShowCornerPath = parser.isSet(QStringLiteral("curve")),
        },
    };
}

} // namespace command_line
