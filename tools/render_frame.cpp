// Draws one frame of the scene without a window and writes it as PNG and as JSON.

#include "AnimationState.h"
#include "CornerPath.h"
#include "Frame.h"
#include "Image.h"
#include "ReadBounded.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int MaxImageSide = 16384;
constexpr double MaxCartX = 100000.0;

struct Options {
    int Width = 0;
    int Height = 0;
    QString Corners;
    QString Size;
    double CartX = 0;
    bool Curve = false;
    QString Out;
    QString Json;
};

// A failure of the command line or of an output: one line naming the option, exit code 2.
struct UsageError {
    QString Message;
};

std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString RequiredValue(const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name))
        throw UsageError{QStringLiteral("missing option --%1").arg(name)};
    return parser.value(name);
}

int ImageSide(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const int value = RequiredValue(parser, name).toInt(&ok);
    if (!ok || value < 1 || value > MaxImageSide)
        throw UsageError{QStringLiteral("--%1 must be a whole number from 1 to %2").arg(name).arg(MaxImageSide)};
    return value;
}

double CartPosition(const QCommandLineParser& parser)
{
    bool ok = false;
    const double value = RequiredValue(parser, QStringLiteral("cart-x")).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > MaxCartX)
        throw UsageError{QStringLiteral("--cart-x must be a finite number within +-%1").arg(MaxCartX)};
    return value;
}

Options ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto valueOption = [](const char* name, const char* description) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description), QStringLiteral("value"));
    };
    parser.addOptions({
        valueOption("width", "Image width in pixels, 1 to 16384."),
        valueOption("height", "Image height in pixels, 1 to 16384."),
        valueOption("corners", "Corner count field text, read as the window reads it."),
        valueOption("size", "Size field text, read as the window reads it."),
        valueOption("cart-x", "Cart position in pixels."),
        QCommandLineOption(QStringLiteral("curve"), QStringLiteral("Draw the corner path.")),
        valueOption("out", "PNG file to write."),
        valueOption("json", "JSON file to write, or - for standard output."),
    });
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};
    if (!parser.positionalArguments().isEmpty())
        throw UsageError{QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first())};

    return Options{
        .Width = ImageSide(parser, QStringLiteral("width")),
        .Height = ImageSide(parser, QStringLiteral("height")),
        .Corners = RequiredValue(parser, QStringLiteral("corners")),
        .Size = RequiredValue(parser, QStringLiteral("size")),
        .CartX = CartPosition(parser),
        .Curve = parser.isSet(QStringLiteral("curve")),
        .Out = parser.value(QStringLiteral("out")),
        .Json = parser.value(QStringLiteral("json")),
    };
}

QJsonArray PointJson(scene::PixelPoint point)
{
    return {point.X, point.Y};
}

QJsonArray RectJson(const scene::PixelRect& rect)
{
    return {rect.X1, rect.Y1, rect.X2, rect.Y2};
}

QJsonArray PointsJson(std::span<const scene::PixelPoint> points)
{
    QJsonArray array;
    for (const scene::PixelPoint& point : points)
        array.append(PointJson(point));
    return array;
}

QJsonObject GeometryJson(const scene::SceneGeometry& g)
{
    return {
        {"CornerCount", g.CornerCount},   {"SizeValue", g.SizeValue},         {"Phase", g.Phase},
        {"SideLength", g.SideLength},     {"CentralAngle", g.CentralAngle},   {"Circumradius", g.Circumradius},
        {"Inradius", g.Inradius},         {"CosHalfAngle", g.CosHalfAngle},   {"HalfArcWidth", g.HalfArcWidth},
        {"Wheelbase", g.Wheelbase},       {"WheelRadius", g.WheelRadius},
    };
}

QJsonObject FrameJson(const scene::FrameInput& input, const Options& options, double cartXAfter)
{
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(input.CornerCount, input.SizeValue);
    const int baseline = scene::Baseline(options.Height);
    const scene::CartPose pose = scene::ComputeCartPose(geometry, input.CartX, baseline);
    std::vector<scene::PixelPoint> road(static_cast<std::size_t>(options.Width) + 4);
    scene::RoadOutline(geometry, options.Width, options.Height, road);

    QJsonObject json{
        {"corner_count", input.CornerCount},
        {"size_value", input.SizeValue},
        {"geometry", GeometryJson(geometry)},
        {"baseline", baseline},
        {"road", PointsJson(road)},
        {"left_wheel", PointsJson(pose.LeftWheel.Points())},
        {"right_wheel", PointsJson(pose.RightWheel.Points())},
        {"body", RectJson(pose.Body)},
        {"axle_dots", QJsonArray{RectJson(pose.LeftDot), RectJson(pose.RightDot)}},
        {"cart_x_after", cartXAfter},
    };
    if (input.ShowCornerPath)
        json.insert("corner_path", PointsJson(scene::CornerPathPoints(geometry, pose.LeftAxle, baseline)));
    return json;
}

QByteArray PngBytes(const scene::Image& image)
{
    const QImage view(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(),
                      image.Width() * 4, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    view.save(&buffer, "PNG");
    return bytes;
}

struct OutputFile {
    QString Option;
    QString Path;
    QByteArray Bytes;
};

// Writes every file or none: QSaveFile leaves a path untouched until its commit, and a
// later failure takes back the files already committed.
void WriteFiles(const std::vector<OutputFile>& files)
{
    std::vector<std::unique_ptr<QSaveFile>> written;
    for (const OutputFile& file : files) {
        auto saveFile = std::make_unique<QSaveFile>(file.Path);
        if (!saveFile->open(QIODevice::WriteOnly) || saveFile->write(file.Bytes) != file.Bytes.size())
            throw UsageError{QStringLiteral("--%1: cannot write %2").arg(file.Option, file.Path)};
        written.push_back(std::move(saveFile));
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (!written[i]->commit()) {
            for (std::size_t j = 0; j < i; ++j)
                QFile::remove(files[j].Path);
            throw UsageError{QStringLiteral("--%1: cannot write %2").arg(files[i].Option, files[i].Path)};
        }
    }
}

int Run(const QStringList& arguments)
{
    const Options options = ParseOptions(arguments);
    const scene::FrameInput input{
        .CornerCount = ReadBounded(View(options.Corners), scene::MinCornerCount, scene::MaxCornerCount),
        .SizeValue = ReadBounded(View(options.Size), scene::MinSizeValue, scene::MaxSizeValue),
        .CartX = options.CartX,
        .ShowCornerPath = options.Curve,
    };
    scene::Image image(options.Width, options.Height);
    scene::Surface surface = image.MakeSurface();
    const double cartXAfter = animation::Redraw(surface, input);

    std::vector<OutputFile> files;
    if (!options.Out.isEmpty())
        files.push_back({QStringLiteral("out"), options.Out, PngBytes(image)});
    const bool jsonToStdout = options.Json == QStringLiteral("-");
    QByteArray json;
    if (!options.Json.isEmpty()) {
        json = QJsonDocument(FrameJson(input, options, cartXAfter)).toJson(QJsonDocument::Compact) + '\n';
        if (!jsonToStdout)
            files.push_back({QStringLiteral("json"), options.Json, json});
    }
    WriteFiles(files);

    if (jsonToStdout)
        std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    else
        std::printf("%.17g\n", cartXAfter);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return Run(QCoreApplication::arguments());
    } catch (const UsageError& error) {
        std::fprintf(stderr, "render-frame: %s\n", qPrintable(error.Message));
        return 2;
    }
}
