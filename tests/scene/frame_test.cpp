#include "animation/AnimationState.h"
#include "raster/Image.h"
#include "scene/CornerPath.h"
#include "scene/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

using raster::PixelFromColor;

const std::uint32_t Blue = PixelFromColor(0xFF0000);
const std::uint32_t Hatch = PixelFromColor(0xFF8080);
const std::uint32_t BodyGreen = PixelFromColor(0xC0FFC0);
const std::uint32_t WheelYellow = PixelFromColor(0x7FFFFF);
const std::uint32_t Red = PixelFromColor(0x0000FF);
const std::uint32_t Black = PixelFromColor(0x000000);
const std::uint32_t White = PixelFromColor(0xFFFFFF);

constexpr int Width = 1006;
constexpr int Height = 497;
constexpr int Baseline = 417;

struct DrawnFrame {
    raster::Image Image{Width, Height};
    double CartXAfter = 0;
};

DrawnFrame Draw(const scene::FrameInput& input, int width = Width, int height = Height)
{
    DrawnFrame frame{raster::Image(width, height)};
    raster::Surface surface = frame.Image.MakeSurface();
    scene::FrameStore oneFrame(scene::FrameStore::Use::OneFrame);
    frame.CartXAfter = animation::Redraw(surface, input, oneFrame).CartX;
    return frame;
}

constexpr scene::FrameInput Start{.CornerCount = 4, .SizeValue = 25, .CartX = 80.0, .ShowCornerPath = false};

TEST(StartFrame, BodyIsABlueFramedGreenRectangle)
{
    const DrawnFrame frame = Draw(Start);
    // Column 170 lies between the wheels: the body's rows 312..371 show there uncovered.
    EXPECT_EQ(frame.Image.Pixel(170, 311), White);
    EXPECT_EQ(frame.Image.Pixel(170, 312), Blue);
    EXPECT_EQ(frame.Image.Pixel(170, 313), BodyGreen);
    EXPECT_EQ(frame.Image.Pixel(170, 370), BodyGreen);
    EXPECT_EQ(frame.Image.Pixel(170, 371), Blue);
    EXPECT_NE(frame.Image.Pixel(170, 372), BodyGreen);
    EXPECT_EQ(frame.Image.Pixel(319, 312), Blue);
    EXPECT_NE(frame.Image.Pixel(320, 312), Blue);
    EXPECT_EQ(frame.Image.Pixel(100, 315), WheelYellow);
}

TEST(StartFrame, AxleDotsAreRedRingedBlackCircles)
{
    const std::string dot =
        "...PPP..."
        ".PPFFFPP."
        ".PFFFFFP."
        "PFFFFFFFP"
        "PFFFFFFFP"
        "PFFFFFFFP"
        ".PFFFFFP."
        ".PPFFFPP."
        "...PPP...";
    const DrawnFrame frame = Draw(Start);
    for (int left : {76, 263}) {
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                const std::uint32_t pixel = frame.Image.Pixel(left + column, 338 + row);
                switch (dot[static_cast<std::size_t>(row * 9 + column)]) {
                case 'P': EXPECT_EQ(pixel, Red) << left << ' ' << column << ' ' << row; break;
                case 'F': EXPECT_EQ(pixel, Black) << left << ' ' << column << ' ' << row; break;
                default: EXPECT_TRUE(pixel != Red && pixel != Black) << left << ' ' << column << ' ' << row;
                }
            }
        }
    }
}

// Right of the cart only the road shows: white sky, a blue outline through each column's
// road point, and under it the light blue hatch on every eighth diagonal, anchored at (0, 0).
TEST(StartFrame, RoadOutlineAndHatchRightOfTheCart)
{
    const DrawnFrame frame = Draw(Start);
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(4, 25);
    for (int x = 400; x < Width; ++x) {
        const int rows[] = {scene::RoadPoint(geometry, x - 1, Baseline).Y, scene::RoadPoint(geometry, x, Baseline).Y,
                            scene::RoadPoint(geometry, x + 1, Baseline).Y};
        const int top = *std::min_element(std::begin(rows), std::end(rows));
        const int bottom = *std::max_element(std::begin(rows), std::end(rows));
        ASSERT_EQ(frame.Image.Pixel(x, rows[1]), Blue) << x;
        for (int y = 0; y < top; ++y)
            ASSERT_EQ(frame.Image.Pixel(x, y), White) << x << ',' << y;
        for (int y = bottom + 1; y < Height; ++y)
            ASSERT_EQ(frame.Image.Pixel(x, y), (x - y) % 8 == 0 ? Hatch : White) << x << ',' << y;
    }
}

TEST(StartFrame, RoadRowsAtTheEdges)
{
    const DrawnFrame frame = Draw(Start);
    // The closing points lie outside the image, so the bottom row is hatch, not outline.
    EXPECT_EQ(frame.Image.Pixel(Width - 1, Height - 1), (Width - 1 - (Height - 1)) % 8 == 0 ? Hatch : White);
    EXPECT_EQ(frame.Image.Pixel(Width - 1, 400), Blue);
    EXPECT_EQ(frame.Image.Pixel(Width - 1, 399), White);
}

TEST(CornerPath, DrawnOverTheWheelsOnlyWhenAskedFor)
{
    scene::FrameInput withPath = Start;
    withPath.ShowCornerPath = true;
    const DrawnFrame plain = Draw(Start);
    const DrawnFrame traced = Draw(withPath);
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(4, 25);
    int pathPixelsInView = 0;
    // A point is drawn when a segment of some length starts there; the path's last point
    // (after any run of equal points) is not.
    for (int axle = -99; axle < 80; ++axle) {
        const raster::PixelPoint p = scene::CornerPathPoint(geometry, axle, Baseline);
        const bool underDot = p.X >= 76 && p.X <= 84 && p.Y >= 338 && p.Y <= 346;
        const bool endsThePath = p == scene::CornerPathPoint(geometry, 80, Baseline);
        if (p.X < 0 || underDot || endsThePath)
            continue;
        ++pathPixelsInView;
        EXPECT_EQ(traced.Image.Pixel(p.X, p.Y), Red) << axle;
    }
    EXPECT_GT(pathPixelsInView, 100);
    EXPECT_EQ(plain.Image.Pixel(25, 339), WheelYellow);
    EXPECT_EQ(traced.Image.Pixel(25, 339), Red);
    EXPECT_EQ(plain.CartXAfter, traced.CartXAfter);
}

struct WrapCase {
    int CornerCount;
    int SizeValue;
    double CartX;
    double Expected;
};

class WrapAround : public testing::TestWithParam<WrapCase> {};

// n = 4, s = 25: the threshold is 1006 + 186.967572 + 60; xb = 1253 is the first beyond it.
TEST_P(WrapAround, PutsTheCartBackOnlyPastTheThreshold)
{
    const WrapCase& c = GetParam();
    const DrawnFrame frame = Draw({.CornerCount = c.CornerCount, .SizeValue = c.SizeValue, .CartX = c.CartX});
    EXPECT_EQ(frame.CartXAfter, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, WrapAround, testing::Values(
    WrapCase{4, 25, 80.0, 80.0},
    WrapCase{4, 25, 1065.4, 1065.4},
    WrapCase{4, 25, 1065.5, -scene::ComputeSceneGeometry(4, 25).Wheelbase - 40.0}, // 1065.5 rounds to 1066
    WrapCase{4, 25, 1065.6, -scene::ComputeSceneGeometry(4, 25).Wheelbase - 40.0},
    WrapCase{4, 25, 5000.0, -scene::ComputeSceneGeometry(4, 25).Wheelbase - 40.0},
    WrapCase{3, 60, 2000.0, -scene::ComputeSceneGeometry(3, 60).Wheelbase - 40.0}));

TEST(WrapAround, NextFrameShowsTheRightWheelAtTheLeftEdge)
{
    const double wrapped = Draw({.CartX = 1066.0}).CartXAfter;
    EXPECT_NEAR(wrapped, -226.967572, 1e-6);
    const DrawnFrame next = Draw({.CartX = wrapped});
    EXPECT_EQ(next.CartXAfter, wrapped);
    EXPECT_EQ(next.Image.Pixel(0, 341), WheelYellow);
    EXPECT_EQ(next.Image.Pixel(12, 312), Blue);   // the body's right end, up to column 12
    EXPECT_NE(next.Image.Pixel(13, 312), Blue);
}

TEST(ExtremeSizes, DrawWithoutFaultAndKeepTheCart)
{
    for (auto [width, height] : {std::pair{1, 1}, {1, 500}, {3000, 1}, {1006, 60}, {16384, 64}, {4000, 4000}}) {
        raster::Image image(width, height);
        raster::Surface surface = image.MakeSurface();
        scene::FrameStore oneFrame(scene::FrameStore::Use::OneFrame);
        EXPECT_EQ(animation::Redraw(surface, {.CornerCount = 16, .SizeValue = 10, .CartX = 0, .ShowCornerPath = true},
                                    oneFrame).CartX,
                  0.0);
    }
}

// With the baseline above the top edge, all that shows right of the cart is the road's hatch.
TEST(ExtremeSizes, BaselineAboveTheTopClipsToHatchOnly)
{
    raster::Image image(1006, 60);
    raster::Surface surface = image.MakeSurface();
    scene::DrawFrame(surface, {.CornerCount = 4, .SizeValue = 25, .CartX = 80, .ShowCornerPath = true});
    for (int x = 400; x < 1006; ++x)
        for (int y = 0; y < 60; ++y)
            ASSERT_EQ(image.Pixel(x, y), (x - y) % 8 == 0 ? Hatch : White) << x << ',' << y;
}

// A drawing area wider than the old fixed point store still gets its whole road.
TEST(ExtremeSizes, WideFrameHasTheWholeRoad)
{
    constexpr int WideWidth = 3000;
    raster::Image image(WideWidth, Height);
    raster::Surface surface = image.MakeSurface();
    scene::DrawFrame(surface, Start);
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(4, 25);
    for (int x = 1700; x < WideWidth; ++x)
        ASSERT_EQ(image.Pixel(x, scene::RoadPoint(geometry, x, Baseline).Y), Blue) << x;
}

// ---- Frames drawn over the frame before -------------------------------------------------------

// Where two images first differ, or nothing when they are equal.
testing::AssertionResult SamePixels(const raster::Image& actual, const raster::Image& expected)
{
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            if (actual.Pixel(x, y) != expected.Pixel(x, y))
                return testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
    return testing::AssertionSuccess();
}

void CopyRect(const raster::Image& from, raster::Image& to, const raster::PixelRect& r)
{
    for (int y = r.Y1; y < r.Y2; ++y)
        std::copy(from.Bits() + y * from.Width() + r.X1, from.Bits() + y * from.Width() + r.X2, to.Bits() + y * to.Width() + r.X1);
}

enum class Change {
    Tick,          // the cart moves by the speed
    Speed,         // pixels per tick
    Corners,       // corner count
    Size,          // size value
    Path,          // the corner path on (1) or off (0)
    Reset,         // the cart back at the start
    Place,         // the cart put at a position, as many ticks would
    DeviceWidth,   // the drawing area at another pixel ratio: a new white target, 1006 x 497 times the ratio
    ForeignTarget, // the store handed pixels it did not draw (same size, all black)
};

struct Step {
    Change What;
    double Value = 0;
    int Times = 1;
};

std::string Describe(std::size_t index, int repeat, const scene::FrameInput& input, int width)
{
    std::ostringstream text;
    text << "step " << index << " repeat " << repeat << ": n=" << input.CornerCount << " s=" << input.SizeValue
         << " CartX=" << input.CartX << " path=" << input.ShowCornerPath << " width=" << width;
    return text.str();
}

// The running program, step by step: every frame drawn through the store equals the frame
// drawn from nothing, the wrap-around included, and a window that receives only the changed
// rectangle of each frame shows it too.
TEST(KeptFrames, EqualFramesDrawnFromNothingAndShowOnlyWhatChanged)
{
    const Step steps[] = {
        {Change::Tick, 0, 10},
        {Change::Path, 1},
        {Change::Tick, 0, 20},
        {Change::Corners, 16},
        {Change::Tick, 0, 10},
        {Change::Size, 10},
        {Change::Speed, 0.1},
        {Change::Tick, 0, 12}, // moves within one axle column too
        {Change::Speed, 5.0},
        {Change::DeviceWidth, 1.5},
        {Change::Tick, 0, 10},
        {Change::Reset},
        {Change::Tick, 0, 3},
        {Change::Place, 1540.0},
        {Change::Tick, 0, 20}, // past the wrap-around and on from the left edge
        {Change::Path, 0},
        {Change::Tick, 0, 3},
        {Change::DeviceWidth, 2.0},
        {Change::Corners, 3},
        {Change::Size, 60},
        {Change::Path, 1},
        {Change::Tick, 0, 5},
        {Change::ForeignTarget},
        {Change::Tick, 0, 3},
        {Change::DeviceWidth, 1.0},
        {Change::Place, 1050.0},
        {Change::Tick, 0, 10}, // n = 3, s = 60: the left wheel still shows as the cart wraps
        {Change::Place, -100.0},
        {Change::Tick, 0, 30}, // the path starting at -100
        {Change::Corners, 7},
        {Change::Tick, 0, 3},
        {Change::Size, 33},
        {Change::Reset},
        {Change::Tick, 0, 3},
    };

    scene::FrameInput input{.CornerCount = 4, .SizeValue = 25, .CartX = animation::StartPosition, .ShowCornerPath = false};
    double speed = 5.0;
    int width = Width;
    int height = Height;
    auto target = std::make_unique<raster::Image>(width, height);
    auto window = std::make_unique<raster::Image>(width, height);
    scene::FrameStore store;
    const auto redrawAndCompare = [&](const std::string& where) {
        raster::Surface surface = target->MakeSurface();
        const animation::Redrawn kept = animation::Redraw(surface, input, store);
        const DrawnFrame expected = Draw(input, width, height);
        ASSERT_EQ(kept.CartX, expected.CartXAfter) << where;
        ASSERT_TRUE(SamePixels(*target, expected.Image)) << where;
        CopyRect(*target, *window, kept.Changed);
        ASSERT_TRUE(SamePixels(*window, expected.Image)) << where << " (the window)";
        input.CartX = kept.CartX;
    };

    redrawAndCompare("first frame");
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        for (int repeat = 0; repeat < step.Times; ++repeat) {
            switch (step.What) {
            case Change::Tick: input.CartX = animation::Tick(input.CartX, speed); break;
            case Change::Speed: speed = step.Value; break;
            case Change::Corners: input.CornerCount = static_cast<int>(step.Value); break;
            case Change::Size: input.SizeValue = static_cast<int>(step.Value); break;
            case Change::Path: input.ShowCornerPath = step.Value != 0; break;
            case Change::Reset: input.CartX = animation::StartPosition; break;
            case Change::Place: input.CartX = step.Value; break;
            case Change::DeviceWidth:
                width = static_cast<int>(std::ceil(Width * step.Value));
                height = static_cast<int>(std::ceil(Height * step.Value));
                target = std::make_unique<raster::Image>(width, height);
                window = std::make_unique<raster::Image>(width, height);
                break;
            case Change::ForeignTarget:
                target = std::make_unique<raster::Image>(width, height);
                std::fill_n(target->Bits(), static_cast<std::size_t>(width) * height, raster::PixelFromColor(0));
                break;
            }
            redrawAndCompare(Describe(i, repeat, input, width));
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

} // namespace
