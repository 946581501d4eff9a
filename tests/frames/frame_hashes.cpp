// Draws a fixed table of frames and prints one line per row: its name, a hash of the pixels
// and the cart position the redraw hands on. The recorded lines pin every pixel of the table,
// so a change that moves one pixel, or a build on another platform that draws differently,
// shows up as a differing row.
//
//     frame_hashes                           the lines, to record them
//     frame_hashes --check FILE              compared with the lines in FILE
//     frame_hashes --check FILE --position-tolerance D
//                                            positions within D pixels are reported, not failed
//
// Plain C++ without any toolkit or test framework, so that every build of the project, cross
// builds run under an emulator included, runs the same table.

#include "animation/AnimationState.h"
#include "raster/Image.h"
#include "raster/PixelFormat.h"
#include "raster/PixelPoint.h"
#include "scene/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t WhitePixel = raster::PixelFromColor(raster::White);

struct Size {
    int Width;
    int Height;
};

constexpr int SizeValues[] = {10, 25, 60};

// Frames drawn from nothing at one size: every corner count and size value, with and without
// the corner path, at each position.
struct StillFrames {
    Size Area;
    std::span<const double> Positions;
};

// Ties at .5 meet the rounding of positions to pixels; -37.5 and 1065.5 put the cart across or
// just past an edge, and the far ones lie beyond the wrap-around, where the corner path grows long.
constexpr double WindowPositions[] = {80, 80.5, 421.5, -37.5, 1065.5, 99999.5, 131072.5};
// At a device scale of 2 fewer positions keep the table quick: on screen, and far beyond.
constexpr double ScaledPositions[] = {80.5, 1065.5, 131072.5};

const StillFrames StillTables[] = {
    {{1006, 497}, WindowPositions},
    {{2012, 994}, ScaledPositions},
};

// A run of ticks through one kept store from the start position, as the running window draws
// them and copies each changed rectangle to the screen; each run wraps around at least once.
struct TickRun {
    Size Area;
    int CornerCount;
    int SizeValue;
    double Speed; // pixels per tick
    bool ShowCornerPath;
    int Ticks;
};

constexpr TickRun TickRuns[] = {
    {{1006, 497}, 3, 60, 5.0, true, 320},
    {{1006, 497}, 4, 25, 3.7, false, 350},
    {{1006, 497}, 7, 10, 4.3, true, 270},
    {{1006, 497}, 16, 33, 2.9, true, 400},
    {{2012, 994}, 9, 40, 4.9, true, 470},
};

// FNV-1a, 64 bits, one step per pixel over its value 0x00RRGGBB: the same on either byte order
// and in either pixel layout.
class PixelHash {
public:
    void Add(const raster::Image& image)
    {
        const std::uint32_t* pixel = image.Bits();
        const std::uint32_t* end = pixel + static_cast<std::size_t>(image.Width()) * image.Height();
        for (; pixel != end; ++pixel) {
            m_value ^= raster::RgbOfPixel(*pixel);
            m_value *= 0x100000001B3u;
        }
    }

    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325u;
};

struct Row {
    std::string Name;
    std::uint64_t Hash;
    double Position;
};

std::string Format(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Line(const Row& row)
{
    return Format("%s %016llx %.17g", row.Name.c_str(), static_cast<unsigned long long>(row.Hash), row.Position);
}

std::string PathName(bool showCornerPath)
{
    return showCornerPath ? "path" : "nopath";
}

void AddStillFrames(std::vector<Row>& rows)
{
    for (const StillFrames& table : StillTables) {
        const Size area = table.Area;
        raster::Image image(area.Width, area.Height);
        for (int corners = fields::CornerCount.Min; corners <= fields::CornerCount.Max; ++corners)
            for (int sizeValue : SizeValues)
                for (double cartX : table.Positions)
                    for (bool showCornerPath : {false, true}) {
                        // Drawn from nothing: a white target and an empty store.
                        std::fill_n(image.Bits(), static_cast<std::size_t>(area.Width) * area.Height, WhitePixel);
                        raster::Surface surface = image.MakeSurface();
                        scene::FrameStore store(scene::FrameStore::Use::OneFrame);
                        const scene::FrameInput input{corners, sizeValue, cartX, showCornerPath};
                        const double next = animation::Redraw(surface, input, store).CartX;
                        PixelHash hash;
                        hash.Add(image);
                        rows.push_back({Format("frame/%dx%d/c%d/s%d/x%.10g/", area.Width, area.Height, corners,
                                               sizeValue, cartX) +
                                            PathName(showCornerPath),
                                        hash.Value(), next});
                    }
    }
}

// What a window shows that copies only the changed rectangle of each frame.
void CopyChanged(const raster::Image& drawn, raster::Image& shown, const raster::PixelRect& changed)
{
    const raster::PixelRect copied = raster::Intersection(changed, {0, 0, drawn.Width(), drawn.Height()});
    for (int y = copied.Y1; y < copied.Y2; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * drawn.Width();
        std::copy(drawn.Bits() + start + copied.X1, drawn.Bits() + start + copied.X2, shown.Bits() + start + copied.X1);
    }
}

// One hash over every frame of the run as a window shows it; the position after the last tick.
// Fails the table when a run never wraps around: it would no longer guard the wrap.
bool AddTickRuns(std::vector<Row>& rows)
{
    bool complete = true;
    for (const TickRun& run : TickRuns) {
        const std::string name =
            Format("ticks/%dx%d/c%d/s%d/v%.10g/t%d/", run.Area.Width, run.Area.Height, run.CornerCount, run.SizeValue,
                   run.Speed, run.Ticks) +
            PathName(run.ShowCornerPath);
        raster::Image drawn(run.Area.Width, run.Area.Height);
        raster::Image shown(run.Area.Width, run.Area.Height);
        raster::Surface surface = drawn.MakeSurface();
        scene::FrameStore store;
        scene::FrameInput input{run.CornerCount, run.SizeValue, animation::StartPosition, run.ShowCornerPath};
        PixelHash hash;
        int wraps = 0;
        double next = 0;
        for (int tick = 0; tick <= run.Ticks; ++tick) {
            if (tick > 0)
                input.CartX = animation::Tick(next, run.Speed);
            const animation::Redrawn redrawn = animation::Redraw(surface, input, store);
            CopyChanged(drawn, shown, redrawn.Changed);
            hash.Add(shown);
            wraps += redrawn.CartX != input.CartX ? 1 : 0;
            next = redrawn.CartX;
        }
        if (wraps == 0) {
            std::cerr << name << ": never wraps around; give it more ticks\n";
            complete = false;
        }
        rows.push_back({name, hash.Value(), next});
    }
    return complete;
}

struct Expected {
    std::uint64_t Hash;
    double Position;
    std::string PositionText;
};

// The recorded rows by name; comment lines start with '#'.
bool ReadExpected(const std::string& path, std::map<std::string, Expected>& expected)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << "frame_hashes: cannot read " << path << '\n';
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, hash, position;
        char* hashEnd = nullptr;
        char* positionEnd = nullptr;
        if (fields >> name >> hash >> position) {
            const Expected row{std::strtoull(hash.c_str(), &hashEnd, 16), std::strtod(position.c_str(), &positionEnd),
                               position};
            if (*hashEnd == '\0' && *positionEnd == '\0' && expected.emplace(name, row).second)
                continue;
        }
        std::cerr << path << ':' << number << ": not a row, or one named twice: " << line << '\n';
        return false;
    }
    return true;
}

// Hashes must match exactly. Positions too, unless a tolerance is given: a build whose floating
// point differs slightly then reports how far they differ, and fails beyond the tolerance.
bool Check(const std::vector<Row>& rows, const std::map<std::string, Expected>& expected, double tolerance)
{
    int failed = 0;
    int tolerated = 0;
    for (const Row& row : rows) {
        const auto found = expected.find(row.Name);
        if (found == expected.end()) {
            std::cout << "NEW " << row.Name << ": not in the recorded table\n";
            ++failed;
            continue;
        }
        const Expected& want = found->second;
        if (row.Hash != want.Hash) {
            std::cout << "FAIL " << row.Name << ": pixels differ, hash " << Format("%016llx", row.Hash)
                      << Format(" instead of %016llx", want.Hash) << '\n';
            ++failed;
        }
        if (row.Position != want.Position) {
            const double off = std::fabs(row.Position - want.Position);
            const bool within = off <= tolerance;
            std::cout << (within ? "NOTE " : "FAIL ") << row.Name << Format(": position %.17g instead of ", row.Position)
                      << want.PositionText << Format(", %.3g off", off) << (within ? ", within the tolerance" : "")
                      << '\n';
            ++(within ? tolerated : failed);
        }
    }
    // Not a structured binding: emscripten 3.1.6's clang cannot capture one in a lambda.
    for (const auto& recorded : expected) {
        const std::string& name = recorded.first;
        if (std::none_of(rows.begin(), rows.end(), [&](const Row& row) { return row.Name == name; })) {
            std::cout << "MISSING " << name << ": recorded but no longer drawn\n";
            ++failed;
        }
    }
    std::cout << rows.size() << " rows, " << failed << " failed";
    if (tolerated > 0)
        std::cout << ", " << tolerated << " positions off within the tolerance";
    std::cout << '\n';
    return failed == 0;
}

int Usage()
{
    std::cerr << "usage: frame_hashes [--check FILE [--position-tolerance PIXELS]]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string checkPath;
    double tolerance = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--check" && i + 1 < argc) {
            checkPath = argv[++i];
        } else if (argument == "--position-tolerance" && i + 1 < argc) {
            char* end = nullptr;
            tolerance = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(tolerance >= 0))
                return Usage();
        } else {
            return Usage();
        }
    }

    std::map<std::string, Expected> expected;
    if (!checkPath.empty() && !ReadExpected(checkPath, expected))
        return 2;

    std::vector<Row> rows;
    AddStillFrames(rows);
    const bool runsWrap = AddTickRuns(rows);

    if (checkPath.empty()) {
        for (const Row& row : rows)
            std::cout << Line(row) << '\n';
        return runsWrap ? 0 : 1;
    }
    return Check(rows, expected, tolerance) && runsWrap ? 0 : 1;
}
