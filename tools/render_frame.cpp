// Draws one frame of the scene without a window and writes it as PNG and as JSON.

#include "AnimationState.h"
#include "CommandLine.h"
#include "CornerPath.h"
#include "Frame.h"
#include "Image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using command_line::UsageError;

// An empty Out or Json means that output was not asked for, and Run skips it.
struct Options {
    command_line::FrameOptions Frame;
    QString Out;
    QString Json;
};

// Nothing when --help or --version was answered.
std::optional<Options> ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws one frame of the scene without a window."));
    command_line::AddFrameOptions(parser);
    parser.addOptions({
        command_line::ValueOption(QStringLiteral("out"), QStringLiteral("PNG file to write.")),
        command_line::ValueOption(QStringLiteral("json"), QStringLiteral("JSON file to write, or - for standard output.")),
    });
    // The values can be read only after parsing, so the frame options wait until this has
    // succeeded.
    if (!command_line::Parse(parser, arguments))
        return std::nullopt;
    // Neither path goes through RequiredValue, so a call with no output file at all is accepted.
    return Options{
        .Frame = command_line::ReadFrameOptions(parser),
        .Out = parser.value(QStringLiteral("out")),
        .Json = parser.value(QStringLiteral("json")),
    };
}

QJsonArray PointJson(raster::PixelPoint point)
{
    return {point.X, point.Y};
}

QJsonArray RectJson(const raster::PixelRect& rect)
{
    return {rect.X1, rect.Y1, rect.X2, rect.Y2};
}

// Gives an array of [x, y] pairs in the order of the span.
QJsonArray PointsJson(std::span<const raster::PixelPoint> points)
{
    QJsonArray array;
    for (const raster::PixelPoint& point : points)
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

// Works the scene out anew from the frame's input instead of reading it back from the drawing;
// only cartXAfter comes from the redraw. The wheels, body and dots therefore belong to
// input.CartX, while cart_x_after is the position the redraw returned.
QJsonObject FrameJson(const command_line::FrameOptions& frame, double cartXAfter)
{
    const scene::FrameInput& input = frame.Input;
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(input.CornerCount, input.SizeValue);
    const int baseline = scene::Baseline(frame.Height);
    const scene::CartPose pose = scene::ComputeCartPose(geometry, input.CartX, baseline);
    // The whole vector goes into the JSON, so a frame 640 pixels wide lists 644 road points.
    std::vector<raster::PixelPoint> road(static_cast<std::size_t>(frame.Width) + 4);
    scene::RoadOutline(geometry, frame.Width, frame.Height, road);

    // QJsonObject sorts its keys, so the order here does not set the order in the output.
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
    // Without the corner path the key is absent, not null or an empty array.
    if (input.ShowCornerPath)
        json.insert("corner_path", PointsJson(scene::CornerPathPoints(geometry, pose.LeftAxle, baseline)));
    return json;
}

QByteArray PngBytes(const raster::Image& image)
{
    // The QImage borrows the pixels without copying them, so image must outlive it. A row is Width
    // * 4 bytes, 400 for 100 pixels, and Format_RGB32 ignores the top byte of each pixel.
    const QImage view(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(),
                      image.Width() * 4, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    view.save(&buffer, "PNG");
    return bytes;
}

// Option is the option's name without its dashes, for the error message; Bytes is the complete
// content, made before any file is opened.
struct OutputFile {
    QString Option;
    QString Path;
    QByteArray Bytes;
};

// Writes every file or none: QSaveFile leaves a path untouched until its commit, and a
// later failure takes back the files already committed.
void WriteFiles(const std::vector<OutputFile>& files)
{
    // Held by pointer because a QSaveFile can be neither copied nor moved. Destroying one
    // uncommitted discards its temporary file, which cleans up when a throw leaves this function.
    std::vector<std::unique_ptr<QSaveFile>> written;
    for (const OutputFile& file : files) {
        auto saveFile = std::make_unique<QSaveFile>(file.Path);
        // A short write counts as a failure, just like the -1 of a failed one.
        if (!saveFile->open(QIODevice::WriteOnly) || saveFile->write(file.Bytes) != file.Bytes.size())
            throw UsageError{QStringLiteral("--%1: cannot write %2").arg(file.Option, file.Path)};
        written.push_back(std::move(saveFile));
    }
    // Commits start only once every file is fully written, so a failure to open or write changes
    // no target. written[i] belongs to files[i]; if commit 1 fails, files[0] is removed.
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
    const std::optional<Options> parsed = ParseOptions(arguments);
    if (!parsed)
        return 0;
    const Options& options = *parsed;
    raster::Image image(options.Frame.Width, options.Frame.Height);
    raster::Surface surface = image.MakeSurface();
    scene::FrameStore oneFrame(scene::FrameStore::Use::OneFrame);
    // Redraw fills image through surface, so this must come before PngBytes; it runs even when no
    // file is wanted, for the position.
    const double cartXAfter = animation::Redraw(surface, options.Frame.Input, oneFrame).CartX;

    std::vector<OutputFile> files;
    if (!options.Out.isEmpty())
        files.push_back({QStringLiteral("out"), options.Out, PngBytes(image)});
    const bool jsonToStdout = options.Json == QStringLiteral("-");
    QByteArray json;
    if (!options.Json.isEmpty()) {
        json = QJsonDocument(FrameJson(options.Frame, cartXAfter)).toJson(QJsonDocument::Compact) + '\n';
        if (!jsonToStdout)
            files.push_back({QStringLiteral("json"), options.Json, json});
    }
    WriteFiles(files);

    // Standard output gets either the JSON or the bare position, and only after the files
    // succeeded. 17 significant digits let a double be read back exactly: 0.1 prints as
    // 0.10000000000000001.
    if (jsonToStdout)
        std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    else
        std::printf("%.17g\n", cartXAfter);
    return 0;
}

} // namespace

// Run lets its UsageErrors through, so they reach RunTool.
int main(int argc, char** argv)
{
    return command_line::RunTool(argc, argv, Run);
}
