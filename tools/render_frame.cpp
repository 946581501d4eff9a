// Draws one frame of the scene without a window and writes it as PNG and as JSON.

#include "animation/AnimationState.h"
#include "raster/Image.h"
#include "scene/CornerPath.h"
#include "scene/Frame.h"
#include "tools/CommandLine.h"
#include "tools/Outputs.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An empty Out or Json means that this output was not asked for, and Run then skips it.
struct Options {
    command_line::FrameOptions Frame;
    std::string Out;
    std::string Json;
};

// Nothing when --help or --version was answered.
std::optional<Options> ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws one frame of the scene without a window."));
    command_line::AddFrameOptions(parser);
    parser.addOptions({
        command_line::ValueOption(QStringLiteral("out"),
                                  QStringLiteral("PNG file to write, or - for standard output.")),
        command_line::ValueOption(QStringLiteral("json"), QStringLiteral("JSON file to write, or - for standard output.")),
    });
    if (!command_line::Parse(parser, arguments))
        return std::nullopt;
    // Neither path is required here, unlike in a tool that reads them with RequiredValue: with
    // both left empty the frame is still drawn and only the cart position is printed.
    return Options{
        .Frame = command_line::ReadFrameOptions(parser),
        .Out = parser.value(QStringLiteral("out")).toStdString(),
        .Json = parser.value(QStringLiteral("json")).toStdString(),
    };
}

QJsonArray PointJson(raster::PixelPoint point)
{
    return {point.X, point.Y};
}

// The order is the two corners, X1, Y1, X2, Y2, not a corner with a width and height.
QJsonArray RectJson(const raster::PixelRect& rect)
{
    return {rect.X1, rect.Y1, rect.X2, rect.Y2};
}

QJsonArray PointsJson(std::span<const raster::PixelPoint> points)
{
    QJsonArray array;
    // Each point is appended as an array of its own, so (1, 2) and (3, 4) become [[1,2],[3,4]] and
    // not a flat list.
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

// Nothing is read back from the drawn image: geometry and pose are computed again from the same
// input. The pose therefore belongs to the CartX that was passed in, while cart_x_after is the
// position the redraw returned.
QJsonObject FrameJson(const command_line::FrameOptions& frame, double cartXAfter)
{
    const scene::FrameInput& input = frame.Input;
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(input.CornerCount, input.SizeValue);
    const int baseline = scene::Baseline(frame.Height);
    const scene::CartPose pose = scene::ComputeCartPose(geometry, input.CartX, baseline);
    // The outline gets its room before the call, four points more than the frame is wide: 404 for
    // a width of 400.
    std::vector<raster::PixelPoint> road(static_cast<std::size_t>(frame.Width) + 4);
    scene::RoadOutline(geometry, frame.Width, frame.Height, road);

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
    // Without the corner path the key is absent, not null or an empty array, so a reader has to
    // test for it.
    if (input.ShowCornerPath)
        json.insert("corner_path", PointsJson(scene::CornerPathPoints(geometry, pose.LeftAxle, baseline)));
    return json;
}

// Encodes in memory, so a failing encoder throws before Run opens the PNG's output. The path
// serves the error message only.
QByteArray PngBytes(const raster::Image& image, const std::string& path)
{
    // The view borrows the image's pixels without a copy, so the image must outlive it. A row is
    // four bytes a pixel with no padding, 2560 bytes at a width of 640.
    const QImage view(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(),
                      image.Width() * 4, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!view.save(&buffer, "PNG"))
        throw tool::CannotWrite("out", path, "the PNG encoder failed");
    return bytes;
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
    // Drawn before any output is opened; the position returned goes into the JSON or to standard
    // output.
    const double cartXAfter = animation::Redraw(surface, options.Frame.Input, oneFrame).CartX;

    tool::Outputs outputs;
    const auto write = [&outputs](std::string_view option, const std::string& path, const QByteArray& bytes) {
        outputs.Open(option, path).Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    if (!options.Out.empty())
        write("out", options.Out, PngBytes(image, options.Out));
    if (!options.Json.empty())
        write("json", options.Json,
              QJsonDocument(FrameJson(options.Frame, cartXAfter)).toJson(QJsonDocument::Compact) + '\n');
    // Committed once, after both outputs are written, so an exception from encoding or opening the
    // second leaves the first uncommitted too.
    outputs.Commit();

    // The position would otherwise mix with a PNG or JSON sent to standard output. Seventeen
    // significant digits let a reader recover the exact double: 0.1 prints as 0.10000000000000001.
    if (!outputs.WriteStandardOutput())
        std::printf("%.17g\n", cartXAfter);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return command_line::RunTool(argc, argv, Run);
}
