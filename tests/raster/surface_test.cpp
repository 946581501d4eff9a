// The raster surface against the measured pixel sets of each primitive, plus
// clipping (far outside, up to the 32-bit limits) against brute-force references that look
// only at the pixels of a small image.

#include "raster/Image.h"
#include "raster/Surface.h"
#include "tests/support/PixelPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace raster {
namespace {

using Int128 = __int128;
using Px = std::pair<std::int64_t, std::int64_t>; // (x, y)
using Pixels = std::set<Px>;
using Grid = std::vector<std::string>;

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

constexpr std::uint32_t PenBgr = 0x000000;   // black
constexpr std::uint32_t BrushBgr = 0x00FF00; // green
constexpr std::uint32_t PenPixel = PixelFromColor(PenBgr);
constexpr std::uint32_t BrushPixel = PixelFromColor(BrushBgr);
constexpr std::uint32_t WhitePixel = PixelFromColor(White);

using Draw = std::function<void(Surface&)>;

struct Box {
    std::int32_t x1, y1, x2, y2;
};

// A w x h white image drawn on with the test's pen and brush.
Image Render(int w, int h, const Draw& draw, BrushStyle style = BrushStyle::Solid)
{
    Image image(w, h);
    Surface surface = image.MakeSurface();
    surface.SetPenColor(PenBgr);
    surface.SetBrushColor(BrushBgr);
    surface.SetBrushStyle(style);
    draw(surface);
    return image;
}

// P pen, F brush, . white.
Grid ToGrid(const Image& image)
{
    Grid grid;
    for (int y = 0; y < image.Height(); ++y) {
        std::string row;
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t p = image.Pixel(x, y);
            row += p == PenPixel ? 'P' : p == BrushPixel ? 'F' : p == WhitePixel ? '.' : '?';
        }
        grid.push_back(row);
    }
    return grid;
}

Pixels PixelsOf(const Image& image, std::uint32_t colour, Px origin = {0, 0})
{
    Pixels pixels;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) == colour)
                pixels.insert({x - origin.first, y - origin.second});
    return pixels;
}

// ---- Independent references --------------------------------------------------------------

Int128 Floor(Int128 p, Int128 q) // q > 0
{
    Int128 f = p / q;
    return (p % q < 0) ? f - 1 : f;
}

Int128 Ceil(Int128 p, Int128 q) // q > 0
{
    return -Floor(-p, q);
}

// Nearest integer to p / q (q > 0), an exact half toward minus infinity.
Int128 NearestHalfDown(Int128 p, Int128 q)
{
    const Int128 f = Floor(p, q);
    return 2 * (p - f * q) > q ? f + 1 : f;
}

// The line's pixels inside a w x h image, by the rule as written, looking only at the major
// coordinates inside the image.
Pixels ReferenceLine(PixelPoint from, PixelPoint to, int w, int h)
{
    Pixels pixels;
    const std::int64_t dx = std::int64_t{to.X} - from.X, dy = std::int64_t{to.Y} - from.Y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0)
        return pixels;
    const std::int64_t m0 = xMajor ? from.X : from.Y, size = xMajor ? w : h;
    const std::int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t c0 = xMajor ? from.Y : from.X, d = xMajor ? dy : dx;
    for (std::int64_t m = 0; m < size; ++m) {
        const std::int64_t i = (m - m0) * step;
        if (i < 0 || i >= n)
            continue;
        const std::int64_t c = c0 + static_cast<std::int64_t>(NearestHalfDown(Int128{d} * i, n));
        const Px p = xMajor ? Px{m, c} : Px{c, m};
        if (p.first >= 0 && p.first < w && p.second >= 0 && p.second < h)
            pixels.insert(p);
    }
    return pixels;
}

// A line drawn on a w x h surface covers exactly the reference's pixels.
testing::AssertionResult DrawsLikeTheReference(PixelPoint from, PixelPoint to, int w, int h)
{
    const Image image = Render(w, h, [&](Surface& s) {
        s.MoveTo(from.X, from.Y);
        s.LineTo(to.X, to.Y);
    });
    if (PixelsOf(image, PenPixel) == ReferenceLine(from, to, w, h))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << from.X << "," << from.Y << ")->(" << to.X << "," << to.Y << ")";
}

// The even-odd interior inside a w x h image, pixel by pixel: (x, y) is inside when an odd
// number of the row's crossings have ceil(crossing) <= x.
Pixels ReferenceInterior(const std::vector<PixelPoint>& points, int w, int h)
{
    Pixels pixels;
    for (std::int64_t y = 0; y < h; ++y) {
        std::vector<std::int64_t> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            PixelPoint a = points[i], b = points[(i + 1) % points.size()];
            if (a.Y > b.Y)
                std::swap(a, b);
            if (y < a.Y || y >= b.Y)
                continue;
            const Int128 dy = std::int64_t{b.Y} - a.Y;
            crossings.push_back(static_cast<std::int64_t>(
                Ceil(Int128{a.X} * dy + (y - a.Y) * (Int128{b.X} - a.X), dy)));
        }
        for (std::int64_t x = 0; x < w; ++x) {
            int count = 0;
            for (std::int64_t c : crossings)
                count += c <= x;
            if (count % 2 == 1)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

// What Polygon must leave on a white w x h image: the interior in the brush, then the
// closed outline in the pen.
Grid ReferencePolygon(const std::vector<PixelPoint>& points, int w, int h, BrushStyle style)
{
    Grid grid(h, std::string(w, '.'));
    for (const auto& [x, y] : ReferenceInterior(points, w, h))
        if (style == BrushStyle::Solid || (((x - y) % 8) + 8) % 8 == 0)
            grid[y][x] = 'F';
    for (std::size_t i = 0; i < points.size(); ++i)
        for (const auto& [x, y] : ReferenceLine(points[i], points[(i + 1) % points.size()], w, h))
            grid[y][x] = 'P';
    return grid;
}

// What Rectangle(x1, y1, x2, y2) must leave on a white w x h image.
Grid ReferenceRectangle(PixelPoint a, PixelPoint b, int w, int h, BrushStyle style)
{
    Grid grid(h, std::string(w, '.'));
    const std::int64_t left = std::min(a.X, b.X), right = std::int64_t{std::max(a.X, b.X)} - 1;
    const std::int64_t top = std::min(a.Y, b.Y), bottom = std::int64_t{std::max(a.Y, b.Y)} - 1;
    if (left == right && top == bottom)
        return grid;
    for (std::int64_t y = std::max<std::int64_t>(top, 0); y <= std::min<std::int64_t>(bottom, h - 1); ++y)
        for (std::int64_t x = std::max<std::int64_t>(left, 0); x <= std::min<std::int64_t>(right, w - 1); ++x) {
            if (x == left || x == right || y == top || y == bottom)
                grid[y][x] = 'P';
            else if (style == BrushStyle::Solid || (((x - y) % 8) + 8) % 8 == 0)
                grid[y][x] = 'F';
        }
    return grid;
}

// The ellipse's outline columns per quadrant row, traced step by step with the midpoint
// algorithm in doubled coordinates (semi-axes a = width - 1, b = height - 1).
std::vector<std::pair<std::int64_t, std::int64_t>> TraceQuadrant(std::int64_t a, std::int64_t b)
{
    const auto f = [&](Int128 x, Int128 y) { return Int128{b} * b * x * x + Int128{a} * a * y * y - Int128{a} * a * b * b; };
    std::vector<std::pair<std::int64_t, std::int64_t>> rows(b + 1, {std::int64_t{1} << 40, -1});
    const auto plot = [&](std::int64_t x, std::int64_t y) {
        rows[y].first = std::min(rows[y].first, x);
        rows[y].second = std::max(rows[y].second, x);
    };
    const std::int64_t yMin = b & 1;
    std::int64_t x = a & 1, y = b;
    plot(x, y);
    while (x < a && y > yMin && Int128{b} * b * x < Int128{a} * a * y) {
        if (f(x + 2, y - 1) >= 0)
            y -= 2;
        x += 2;
        plot(x, y);
    }
    while (y > yMin) {
        if (f(x + 1, y - 2) <= 0)
            x += 2;
        y -= 2;
        plot(x, y);
    }
    while (x < a) {
        x += 2;
        plot(x, y);
    }
    return rows;
}

// What Ellipse(left, top, left + width, top + height) must leave on a white w x h image.
Grid ReferenceEllipse(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, int w, int h)
{
    Grid grid(h, std::string(w, '.'));
    const std::int64_t a = width - 1, b = height - 1;
    const auto rows = TraceQuadrant(a, b);
    const auto set = [&](std::int64_t x, std::int64_t y, char c) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            grid[y][x] = c;
    };
    for (std::int64_t y = std::max<std::int64_t>(top, 0); y < std::min<std::int64_t>(top + height, h); ++y) {
        const auto [lo, hi] = rows[std::llabs(2 * (y - top) - b)];
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t offset = std::llabs(2 * (x - left) - a); // doubled, from the centre
            if (x >= left && x < left + width)
                set(x, y, offset < lo ? 'F' : offset <= hi ? 'P' : '.');
        }
    }
    return grid;
}

// ---- Image ---------------------------------------------------------------------------------

TEST(Image, StartsWhiteInQtLayout)
{
    static_assert(PixelFromColor(0x0000FF) == 0xFFFF0000u); // red
    static_assert(PixelFromColor(0x7FFFFF) == 0xFFFFFF7Fu); // blue 127
    const Image image(7, 3);
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(image.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(image.Pixel(x, y), 0xFFFFFFFFu);
}

TEST(Surface, DrawsOnlyInsideItsWindowOfALargerBuffer)
{
    std::vector<std::uint32_t> buffer(10 * 6, 0);
    Surface surface(buffer.data() + 10 + 2, 5, 3, 10); // columns 2..6, rows 1..3
    surface.SetPenColor(PenBgr);
    surface.SetBrushColor(BrushBgr);
    surface.Rectangle(-100, -100, 100, 100);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(buffer[y * 10 + x], (x >= 2 && x <= 6 && y >= 1 && y <= 3) ? BrushPixel : 0u) << x << "," << y;
}

// ---- Lines ---------------------------------------------------------------------------------

struct LineCase {
    PixelPoint from, to;
    std::vector<PixelPoint> pixels;
};

TEST(Line, TableOfTheRules)
{
    const std::vector<LineCase> cases = {
        {{0, 0}, {7, 3}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}}},
        {{0, 0}, {3, 7}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}}},
        {{0, 0}, {-7, 3}, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}, {-4, 2}, {-5, 2}, {-6, 3}}},
        {{0, 0}, {7, -3}, {{0, 0}, {1, 0}, {2, -1}, {3, -1}, {4, -2}, {5, -2}, {6, -3}}},
        {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{0, 0}, {-4, -2}, {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}}},
        {{10, 0}, {0, 0}, {{10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {{3, 3}, {3, 3}, {}}, // zero length
    };
    const Px origin{16, 16};
    for (const LineCase& c : cases) {
        const Image image = Render(40, 40, [&](Surface& s) {
            s.MoveTo(c.from.X + 16, c.from.Y + 16);
            s.LineTo(c.to.X + 16, c.to.Y + 16);
        });
        Pixels expected;
        for (const PixelPoint& p : c.pixels)
            expected.insert({p.X, p.Y});
        EXPECT_EQ(PixelsOf(image, PenPixel, origin), expected) << "(" << c.from.X << "," << c.from.Y << ")->(" << c.to.X << "," << c.to.Y << ")";
    }
}

TEST(Line, ChainDrawsJointsButNotItsLastPoint)
{
    const Image image = Render(8, 8, [](Surface& s) {
        s.MoveTo(1, 1);
        s.LineTo(5, 1);
        s.LineTo(5, 4);
        s.LineTo(1, 4);
    });
    EXPECT_EQ(ToGrid(image), (Grid{
        "........",
        ".PPPPP..", // (1,1)..(4,1), then the joint (5,1) starts the next segment
        ".....P..",
        ".....P..",
        "..PPPP..", // (5,4) joint .. (2,4); the chain's last point (1,4) is not drawn
        "........",
        "........",
        "........",
    }));
}

// Lines against the rule as written, by how their end points are made: each row draws Count
// lines from its own seed on a Width x Height image, case k from Make(random, k).
struct LineRow {
    const char* Name;
    std::uint32_t Seed;
    int Count;
    int Width;
    int Height;
    std::pair<PixelPoint, PixelPoint> (*Make)(std::mt19937& random, int k);
};

// Both ends on and around a small image.
std::pair<PixelPoint, PixelPoint> SmallLine(std::mt19937& random, int)
{
    std::uniform_int_distribution<int> coordinate(-30, 50);
    const PixelPoint from{coordinate(random), coordinate(random)}, to{coordinate(random), coordinate(random)};
    return {from, to};
}

const std::pair<PixelPoint, PixelPoint> FarLines[] = {
    {{-2000000000, -2000000000}, {2000000000, 2000000000}},
    {{Min32, Min32}, {Max32, Max32}},
    {{Max32, Max32}, {Min32, Min32}},
    {{Min32, 5}, {Max32, 5}},
    {{Max32, 7}, {Min32, 8}},
    {{7, Min32}, {9, Max32}},
    {{Min32, Max32}, {Max32, Min32}},
    {{Min32, 0}, {Max32, 40}},
    {{Min32, Min32}, {Max32, Min32}}, // wholly above
    {{-5, -3}, {Max32, 1000000000}},
    {{30, 20}, {Min32, 7}},
};

std::pair<PixelPoint, PixelPoint> FarLine(std::mt19937&, int k)
{
    return FarLines[k];
}

// Through a point of the image to a point anywhere in the 32-bit plane; every third line runs
// through the image point with both ends far away, every other one the other way round.
std::pair<PixelPoint, PixelPoint> LineToAnywhere(std::mt19937& random, int k)
{
    std::uniform_int_distribution<std::int32_t> any(Min32, Max32);
    std::uniform_int_distribution<int> inside(-3, 66);
    const PixelPoint near{inside(random), inside(random)}, far{any(random), any(random)};
    const auto clamp32 = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, Min32, Max32)); };
    PixelPoint from = k % 3 ? near : PixelPoint{clamp32(2 * std::int64_t{near.X} - far.X), clamp32(2 * std::int64_t{near.Y} - far.Y)};
    PixelPoint to = far;
    if (k % 2)
        std::swap(from, to);
    return {from, to};
}

void PrintTo(const LineRow& row, std::ostream* os)
{
    *os << row.Name;
}

class LineRows : public testing::TestWithParam<LineRow> {};

TEST_P(LineRows, MatchTheRuleAndClip)
{
    const LineRow& row = GetParam();
    std::mt19937 random(row.Seed);
    for (int k = 0; k < row.Count; ++k) {
        const auto [from, to] = row.Make(random, k);
        ASSERT_TRUE(DrawsLikeTheReference(from, to, row.Width, row.Height)) << "case " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Line, LineRows, testing::Values(
    LineRow{"SmallAroundTheImage", 12345, 3000, 21, 17, SmallLine},
    LineRow{"FarOutsideUpToThe32BitLimits", 0, static_cast<int>(std::size(FarLines)), 64, 48, FarLine},
    LineRow{"ThroughTheImageToAnywhereIn32Bits", 777, 2000, 64, 48, LineToAnywhere}),
    [](const testing::TestParamInfo<LineRow>& info) { return std::string(info.param.Name); });

TEST(Line, PlaneWideDiagonalCoversEveryRowOnce)
{
    EXPECT_EQ(PixelsOf(Render(64, 48, [](Surface& s) {
                  s.MoveTo(-2000000000, -2000000000);
                  s.LineTo(2000000000, 2000000000);
              }),
                       PenPixel)
                  .size(),
              48u);
}

// Lines of one or two pixels, which most road and corner path segments are, from every start
// on and around a small image, in every direction.
TEST(Line, ShortLinesEverywhereAroundTheImage)
{
    for (int x = -3; x <= 8; ++x)
        for (int y = -3; y <= 7; ++y)
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    ASSERT_TRUE(DrawsLikeTheReference({x, y}, {x + dx, y + dy}, 6, 5));
}

// A line along a direction u, from far before the image to far beyond it, in either
// direction, draws inside the image what a short line along u does: the rounding is
// relative to the start, and the starts differ by whole multiples of u.
TEST(Line, FarEndsDrawTheSameAsNearEnds)
{
    for (const PixelPoint u : {PixelPoint{7, 3}, PixelPoint{2, 1}, PixelPoint{1, 2}, PixelPoint{-2, 1}, PixelPoint{3, -8}, PixelPoint{1, 1}}) {
        const PixelPoint through{20, 17};
        const auto along = [&](std::int32_t k) { return PixelPoint{through.X + k * u.X, through.Y + k * u.Y}; };
        const std::int32_t far = 2100000000 / std::max(std::abs(u.X), std::abs(u.Y));
        const auto draw = [&](PixelPoint from, PixelPoint to) {
            return PixelsOf(Render(64, 48, [&](Surface& s) { s.MoveTo(from.X, from.Y); s.LineTo(to.X, to.Y); }), PenPixel);
        };
        const Pixels nearForward = draw(along(-100), along(100));
        EXPECT_EQ(draw(along(-far), along(far)), nearForward) << u.X << "," << u.Y;
        EXPECT_EQ(draw(along(far), along(-far)), draw(along(100), along(-100))) << u.X << "," << u.Y;
        EXPECT_FALSE(nearForward.empty());
    }
}

// ---- Polygon -------------------------------------------------------------------------------

TEST(Polygon, SquareCoversOneColumnAndRowMoreThanTheRectangle)
{
    const Image image = Render(10, 9, [](Surface& s) {
        const PixelPoint square[] = {{2, 2}, {7, 2}, {7, 6}, {2, 6}};
        s.Polygon(square);
    });
    EXPECT_EQ(ToGrid(image), (Grid{
        "..........",
        "..........",
        "..PPPPPP..",
        "..PFFFFP..",
        "..PFFFFP..",
        "..PFFFFP..",
        "..PPPPPP..",
        "..........",
        "..........",
    }));
}

TEST(Polygon, TriangleOfTheRules)
{
    const std::vector<PixelPoint> triangle = {{1, 1}, {8, 3}, {3, 8}};
    // Interior alone, by row: y=2: 2..4; 3: 2..7; 4: 2..6; 5: 3..5; 6: 3..4; 7: 3.
    const Pixels interior = {
        {2, 2}, {3, 2}, {4, 2},
        {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3},
        {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4},
        {3, 5}, {4, 5}, {5, 5},
        {3, 6}, {4, 6},
        {3, 7},
    };
    const Pixels outline = {
        {1, 1}, {2, 1}, {1, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {2, 3}, {7, 3}, {8, 3}, {2, 4}, {7, 4},
        {2, 5}, {6, 5}, {2, 6}, {5, 6}, {3, 7}, {4, 7}, {3, 8},
    };
    EXPECT_EQ(ReferenceInterior(triangle, 12, 12), interior);
    Pixels outlineRef;
    for (std::size_t i = 0; i < 3; ++i)
        for (const Px& p : ReferenceLine(triangle[i], triangle[(i + 1) % 3], 12, 12))
            outlineRef.insert(p);
    EXPECT_EQ(outlineRef, outline);

    // The brush fills first, the pen draws over it.
    const Image image = Render(12, 12, [&](Surface& s) { s.Polygon(triangle); });
    Pixels fillSeen;
    for (const Px& p : interior)
        if (!outline.contains(p))
            fillSeen.insert(p);
    EXPECT_EQ(PixelsOf(image, PenPixel), outline);
    EXPECT_EQ(PixelsOf(image, BrushPixel), fillSeen);
}

TEST(Polygon, DegenerateCases)
{
    // All points the same: nothing. No points: nothing.
    EXPECT_EQ(PixelsOf(Render(8, 8, [](Surface& s) {
                  const PixelPoint same[] = {{3, 3}, {3, 3}, {3, 3}};
                  s.Polygon(same);
                  s.Polygon({});
              }),
                       WhitePixel)
                  .size(),
              64u);
    // Two points: the line there and back, both ends drawn.
    const Image image = Render(10, 6, [](Surface& s) {
        const PixelPoint two[] = {{1, 1}, {8, 4}};
        s.Polygon(two);
    });
    Pixels expected = ReferenceLine({1, 1}, {8, 4}, 10, 6);
    for (const Px& p : ReferenceLine({8, 4}, {1, 1}, 10, 6))
        expected.insert(p);
    EXPECT_TRUE(expected.contains({1, 1}) && expected.contains({8, 4}));
    EXPECT_EQ(PixelsOf(image, PenPixel), expected);
    EXPECT_TRUE(PixelsOf(image, BrushPixel).empty());
}

TEST(Polygon, SelfIntersectingUsesTheAlternateRule)
{
    const std::vector<PixelPoint> star = {{10, 1}, {16, 18}, {2, 7}, {18, 7}, {4, 18}};
    const std::vector<PixelPoint> bowTie = {{1, 1}, {14, 12}, {14, 1}, {1, 12}};
    for (const auto& points : {star, bowTie}) {
        const Image image = Render(20, 20, [&](Surface& s) { s.Polygon(points); });
        EXPECT_EQ(ToGrid(image), ReferencePolygon(points, 20, 20, BrushStyle::Solid));
    }
    // The star's centre is outside: crossed twice.
    const Image image = Render(20, 20, [&](Surface& s) { s.Polygon(star); });
    EXPECT_EQ(image.Pixel(10, 10), WhitePixel);
    EXPECT_EQ(image.Pixel(10, 5), BrushPixel);
}

// Polygons against the rules as written, by how their points are made: each row draws Count
// polygons from its own seed on a Width x Height image, case k from Make(random, k), with a
// solid brush for even k and the hatch for odd ones.
struct PolygonRow {
    const char* Name;
    std::uint32_t Seed;
    int Count;
    int Width;
    int Height;
    std::vector<PixelPoint> (*Make)(std::mt19937& random, int k);
};

// One to nine points on and around a small image.
std::vector<PixelPoint> SmallPolygon(std::mt19937& random, int)
{
    std::uniform_int_distribution<int> coordinate(-15, 45);
    std::uniform_int_distribution<int> count(1, 9);
    std::vector<PixelPoint> points(count(random));
    for (auto& p : points)
        p = {coordinate(random), coordinate(random)};
    return points;
}

// A road: one point per column, each row at most one from the last, closed below the image,
// so that most edges cross one row, many of them entering on the same row.
std::vector<PixelPoint> RoadLikeStaircase(std::mt19937& random, int)
{
    std::uniform_int_distribution<int> step(-1, 1);
    std::vector<PixelPoint> points;
    int y = 12;
    for (int x = -1; x <= 31; ++x) {
        points.push_back({x, y});
        y = std::clamp(y + step(random), -2, 28);
    }
    points.push_back({32, 27});
    points.push_back({-1, 27});
    return points;
}

const std::vector<PixelPoint> FarPolygons[] = {
    {{Min32, Min32}, {Max32, Min32}, {Max32, Max32}, {Min32, Max32}},
    {{Min32, Min32}, {Max32, Max32}, {Min32, Max32}},
    {{-2000000000, 5}, {2000000000, 9}, {3, 2000000000}},
    {{Max32, 3}, {Min32, 20}, {Max32, 40}, {20, Min32}},
    {{Min32, Min32}, {Max32, Min32}, {0, -1}}, // wholly above
    {{Min32, 10}, {Max32, 11}},
};

std::vector<PixelPoint> FarPolygon(std::mt19937&, int k)
{
    return FarPolygons[k];
}

// Two to seven points, every third one near the image and the others anywhere in 32 bits.
std::vector<PixelPoint> PolygonAnywhere(std::mt19937& random, int k)
{
    std::uniform_int_distribution<std::int32_t> any(Min32, Max32);
    std::uniform_int_distribution<int> inside(-2, 50), count(2, 7);
    std::vector<PixelPoint> points(count(random));
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = (i + k) % 3 == 0 ? PixelPoint{inside(random), inside(random)} : PixelPoint{any(random), any(random)};
    return points;
}

void PrintTo(const PolygonRow& row, std::ostream* os)
{
    *os << row.Name;
}

class PolygonRows : public testing::TestWithParam<PolygonRow> {};

TEST_P(PolygonRows, MatchTheRulesAndClip)
{
    const PolygonRow& row = GetParam();
    std::mt19937 random(row.Seed);
    for (int k = 0; k < row.Count; ++k) {
        const std::vector<PixelPoint> points = row.Make(random, k);
        const BrushStyle style = k % 2 ? BrushStyle::ForwardDiagonal : BrushStyle::Solid;
        const Image image = Render(row.Width, row.Height, [&](Surface& s) { s.Polygon(points); }, style);
        ASSERT_EQ(ToGrid(image), ReferencePolygon(points, row.Width, row.Height, style)) << "case " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Polygon, PolygonRows, testing::Values(
    PolygonRow{"SmallAroundTheImage", 4242, 600, 31, 27, SmallPolygon},
    PolygonRow{"RoadLikeStaircases", 2718, 60, 31, 27, RoadLikeStaircase},
    PolygonRow{"FarOutsideUpToThe32BitLimits", 0, static_cast<int>(std::size(FarPolygons)), 48, 40, FarPolygon},
    PolygonRow{"AnywhereIn32Bits", 99, 400, 48, 40, PolygonAnywhere}),
    [](const testing::TestParamInfo<PolygonRow>& info) { return std::string(info.param.Name); });

// A strip between two parallel lines through the image, its ends far outside: with ends a
// few hundred pixels away or near the 32-bit limits, the visible pixels are the same (the
// ends differ by whole multiples of the direction, so crossings and line pixels agree).
TEST(Polygon, FarEndsDrawTheSameAsNearEnds)
{
    const PixelPoint p{10, 4}, q{3, 20};
    for (const PixelPoint u : {PixelPoint{5, 3}, PixelPoint{2, 1}, PixelPoint{-1, 2}, PixelPoint{7, -3}}) {
        const auto strip = [&](std::int32_t k) {
            return std::vector<PixelPoint>{{p.X - k * u.X, p.Y - k * u.Y}, {p.X + k * u.X, p.Y + k * u.Y},
                                           {q.X + k * u.X, q.Y + k * u.Y}, {q.X - k * u.X, q.Y - k * u.Y}};
        };
        const std::int32_t far = 2100000000 / std::max(std::abs(u.X), std::abs(u.Y));
        const Image nearImage = Render(64, 48, [&](Surface& s) { s.Polygon(strip(100)); }, BrushStyle::ForwardDiagonal);
        const Image farImage = Render(64, 48, [&](Surface& s) { s.Polygon(strip(far)); }, BrushStyle::ForwardDiagonal);
        EXPECT_EQ(ToGrid(farImage), ToGrid(nearImage)) << u.X << "," << u.Y;
        EXPECT_EQ(ToGrid(nearImage), ReferencePolygon(strip(100), 64, 48, BrushStyle::ForwardDiagonal));
    }
}

// ---- Rectangle -----------------------------------------------------------------------------

TEST(Rectangle, ExampleOfTheRules)
{
    const Image image = Render(9, 8, [](Surface& s) { s.Rectangle(2, 2, 7, 6); });
    EXPECT_EQ(ToGrid(image), (Grid{
        ".........",
        ".........",
        "..PPPPP..",
        "..PFFFP..",
        "..PFFFP..",
        "..PPPPP..",
        ".........",
        ".........",
    }));
    // Corners in any order.
    for (const Box& b : std::vector<Box>{{7, 6, 2, 2}, {7, 2, 2, 6}, {2, 6, 7, 2}})
        EXPECT_EQ(ToGrid(Render(9, 8, [&](Surface& s) { s.Rectangle(b.x1, b.y1, b.x2, b.y2); })), ToGrid(image));
}

TEST(Rectangle, DegenerateCases)
{
    const Grid blank(12, std::string(12, '.'));
    for (const Box& b : std::vector<Box>{
             {5, 5, 5, 9}, {5, 5, 9, 5}, {5, 5, 6, 6}, {6, 6, 5, 5}, {5, 5, 5, 5}})
        EXPECT_EQ(ToGrid(Render(12, 12, [&](Surface& s) { s.Rectangle(b.x1, b.y1, b.x2, b.y2); })), blank);
    // 2 x 4: all pen.
    EXPECT_EQ(ToGrid(Render(9, 10, [](Surface& s) { s.Rectangle(5, 5, 7, 9); })), (Grid{
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".....PP..",
        ".....PP..",
        ".....PP..",
        ".....PP..",
        ".........",
    }));
    // 1 x 3 and 3 x 1: a line of pen.
    EXPECT_EQ(ToGrid(Render(4, 4, [](Surface& s) { s.Rectangle(1, 0, 2, 3); s.Rectangle(0, 3, 3, 4); })), (Grid{
        ".P..",
        ".P..",
        ".P..",
        "PPP.",
    }));
}

TEST(Rectangle, FarOutsideUpToThe32BitLimits)
{
    struct Case {
        std::int32_t x1, y1, x2, y2;
        Grid grid;
    };
    const std::vector<Case> cases = {
        {Min32, Min32, Max32, Max32, Grid(4, "FFFFFF")},
        {Max32, Max32, Min32, Min32, Grid(4, "FFFFFF")},
        {Min32, 1, Max32, 3, {"......", "PPPPPP", "PPPPPP", "......"}},
        {2, Min32, 4, Max32, Grid(4, "..PP..")},
        {Min32, Min32, 3, 2, {"FFP...", "PPP...", "......", "......"}},
        {Min32, Min32, Max32, 0, Grid(4, "......")},
        {Max32, 0, Max32 - 1, Max32, Grid(4, "......")},
    };
    for (const Case& c : cases) {
        const Image image = Render(6, 4, [&](Surface& s) {
            s.Rectangle(Min32 + 5, Min32 + 5, Min32 + 9, Min32 + 9); // wholly outside: no effect
            s.Rectangle(c.x1, c.y1, c.x2, c.y2);
        });
        EXPECT_EQ(ToGrid(image), c.grid) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

// ---- Ellipse -------------------------------------------------------------------------------

Grid EllipseGrid(int w, int h)
{
    return ToGrid(Render(w, h, [&](Surface& s) { s.Ellipse(0, 0, w, h); }));
}

TEST(Ellipse, AxleDotOfTheFrame)
{
    EXPECT_EQ(EllipseGrid(9, 9), (Grid{
        "...PPP...",
        ".PPFFFPP.",
        ".PFFFFFP.",
        "PFFFFFFFP",
        "PFFFFFFFP",
        "PFFFFFFFP",
        ".PFFFFFP.",
        ".PPFFFPP.",
        "...PPP...",
    }));
    // Ellipse(x - 4, y - 4, x + 5, y + 5) is centred on (x, y), also partly outside.
    const Image image = Render(6, 6, [](Surface& s) { s.Ellipse(1 - 4, 1 - 4, 1 + 5, 1 + 5); });
    EXPECT_EQ(ToGrid(image), (Grid{
        "FFFFFP",
        "FFFFFP",
        "FFFFFP",
        "FFFFP.",
        "FFFPP.",
        "PPP...",
    }));
}

TEST(Ellipse, OtherGridsOfTheRules)
{
    struct Case {
        int w, h;
        Grid grid;
    };
    const std::vector<Case> cases = {
        {1, 1, {"."}},
        {2, 2, {"PP", "PP"}},
        {3, 3, {".P.", "PFP", ".P."}},
        {4, 4, {".PP.", "PFFP", "PFFP", ".PP."}},
        {5, 5, {".PPP.", "PFFFP", "PFFFP", "PFFFP", ".PPP."}},
        {6, 4, {".PPPP.", "PFFFFP", "PFFFFP", ".PPPP."}},
        {7, 7, {"..PPP..", ".PFFFP.", "PFFFFFP", "PFFFFFP", "PFFFFFP", ".PFFFP.", "..PPP.."}},
        {10, 10, {"...PPPP...", "..PFFFFP..", ".PFFFFFFP.", "PFFFFFFFFP", "PFFFFFFFFP",
                  "PFFFFFFFFP", "PFFFFFFFFP", ".PFFFFFFP.", "..PFFFFP..", "...PPPP..."}},
        {13, 7, {"...PPPPPPP...", ".PPFFFFFFFPP.", "PFFFFFFFFFFFP", "PFFFFFFFFFFFP",
                 "PFFFFFFFFFFFP", ".PPFFFFFFFPP.", "...PPPPPPP..."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EllipseGrid(c.w, c.h), c.grid) << c.w << "x" << c.h;
}

TEST(Ellipse, DegenerateAndInvertedBoxes)
{
    const Grid blank(6, std::string(6, '.'));
    for (const Box& b : std::vector<Box>{
             {2, 2, 2, 5}, {2, 2, 5, 2}, {2, 2, 3, 3}, {2, 2, 3, 6}, {1, 2, 5, 3}})
        EXPECT_EQ(ToGrid(Render(6, 6, [&](Surface& s) { s.Ellipse(b.x1, b.y1, b.x2, b.y2); })), blank);
    const Grid upright = ToGrid(Render(12, 9, [](Surface& s) { s.Ellipse(1, 1, 11, 8); }));
    for (const Box& b : std::vector<Box>{{11, 8, 1, 1}, {1, 8, 11, 1}})
        EXPECT_EQ(ToGrid(Render(12, 9, [&](Surface& s) { s.Ellipse(b.x1, b.y1, b.x2, b.y2); })), upright);
    // Narrow and tall boxes bind nothing, but draw a closed outline.
    EXPECT_EQ(EllipseGrid(4, 7), (Grid{".PP.", "PFFP", "PFFP", "PFFP", "PFFP", "PFFP", ".PP."}));
}

TEST(Ellipse, EveryBoxUpTo40IsTheMidpointTrace)
{
    for (int w = 2; w <= 40; ++w)
        for (int h = 2; h <= 40; ++h)
            ASSERT_EQ(EllipseGrid(w, h), ReferenceEllipse(0, 0, w, h, w, h)) << w << "x" << h;
}

TEST(Ellipse, LargeBoxesAreTheMidpointTraceAndClip)
{
    struct Case {
        std::int32_t left, top, width, height;
    };
    std::vector<Case> cases = {
        {-99990, -20, 100001, 77777},      // the left end of a wide ellipse
        {-50000 + 30, -38888 + 20, 100001, 77777}, // the centre: all fill
        {-50000 + 30, -77777 + 25, 100000, 77777}, // the bottom
        {-3, -49990, 7, 100000},           // a needle
        {-49980, -1, 100000, 4},           // a flat one
        {5, 3, 300, 241},
        {-120, -90, 300, 241},
    };
    std::mt19937 random(5);
    std::uniform_int_distribution<int> size(2, 700);
    for (int k = 0; k < 60; ++k) {
        const int w = size(random), h = size(random);
        std::uniform_int_distribution<int> left(-w, 60), top(-h, 50);
        cases.push_back({left(random), top(random), w, h});
    }
    for (const Case& c : cases) {
        const Image image = Render(64, 52, [&](Surface& s) { s.Ellipse(c.left, c.top, c.left + c.width, c.top + c.height); });
        ASSERT_EQ(ToGrid(image), ReferenceEllipse(c.left, c.top, c.width, c.height, 64, 52))
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
    }
}

TEST(Ellipse, HugeBoxesUpToThe32BitLimits)
{
    // The whole plane: the image lies near the centre, all fill.
    EXPECT_EQ(ToGrid(Render(6, 4, [](Surface& s) { s.Ellipse(Min32, Min32, Max32, Max32); })), Grid(4, "FFFFFF"));
    // The bottom of a plane-wide flat ellipse: the outline's lowest row runs through the
    // image, the rows above are filled.
    const Grid bottom = ToGrid(Render(6, 4, [](Surface& s) { s.Ellipse(Min32, Min32, Max32, 2); }));
    EXPECT_EQ(bottom, (Grid{"FFFFFF", "PPPPPP", "......", "......"}));
    // Huge boxes wholly outside, and ones with a corner in the image.
    const Grid nothing(4, "......");
    EXPECT_EQ(ToGrid(Render(6, 4, [](Surface& s) { s.Ellipse(Min32, Min32, -1, -1); })), nothing);
    EXPECT_EQ(ToGrid(Render(6, 4, [](Surface& s) { s.Ellipse(Min32, Min32, 6, 4); })), nothing); // the corner is outside the ellipse
    const Grid left = ToGrid(Render(6, 4, [](Surface& s) { s.Ellipse(0, Min32, Max32, Max32); }));
    EXPECT_EQ(left, Grid(4, "PFFFFF"));
}

// ---- Brushes -------------------------------------------------------------------------------

TEST(Brush, HatchIsAnchoredAtTheImageOriginWithATransparentBackground)
{
    constexpr std::uint32_t Background = 0x123456;
    for (const int shift : {0, 1, 3, 7, -5, -12}) {
        Image image(24, 20);
        Surface s = image.MakeSurface();
        s.SetPenColor(Background);
        s.SetBrushColor(Background);
        s.Rectangle(0, 0, 24, 20);
        s.SetPenColor(PenBgr);
        s.SetBrushColor(BrushBgr);
        s.SetBrushStyle(BrushStyle::ForwardDiagonal);
        s.Rectangle(shift, shift + 2, shift + 20, shift + 19);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool border = (x == shift || x == shift + 19) && y >= shift + 2 && y <= shift + 18;
                const bool borderRow = (y == shift + 2 || y == shift + 18) && x >= shift && x <= shift + 19;
                const bool inside = x > shift && x < shift + 19 && y > shift + 2 && y < shift + 18;
                const std::uint32_t expected = border || borderRow ? PenPixel
                    : inside && ((x - y) % 8 + 8) % 8 == 0 ? BrushPixel
                    : PixelFromColor(Background);
                ASSERT_EQ(image.Pixel(x, y), expected) << "shift " << shift << " at " << x << "," << y;
            }
    }
    // The 8 x 8 block at the origin: (0,0), (1,1), ..., (7,7).
    const Image block = Render(8, 8, [](Surface& s) { s.Rectangle(-1, -1, 9, 9); }, BrushStyle::ForwardDiagonal);
    Pixels diagonal;
    for (int i = 0; i < 8; ++i)
        diagonal.insert({i, i});
    EXPECT_EQ(PixelsOf(block, BrushPixel), diagonal);
}

TEST(Brush, HatchFillsEllipsesToo)
{
    const Grid hatched = ToGrid(Render(30, 30, [](Surface& s) { s.Ellipse(-3, 2, 27, 29); }, BrushStyle::ForwardDiagonal));
    const Grid solid = ToGrid(Render(30, 30, [](Surface& s) { s.Ellipse(-3, 2, 27, 29); }));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const char expected = solid[y][x] == 'F' ? ((x - y) % 8 + 8) % 8 == 0 ? 'F' : '.' : solid[y][x];
            ASSERT_EQ(hatched[y][x], expected) << x << "," << y;
        }
}

// ---- Cost ----------------------------------------------------------------------------------

// Shapes that reach the 32-bit limits cost only what lies inside the image: thousands of
// them finish at once (walking them would take hours). They draw there exactly what their rules
// give: lines and outlines by the line rule evaluated column by column in 128 bits. Lines run
// through a pixel of the image, so most of them show.
TEST(Clipping, HugeShapesDrawTheirVisiblePartByTheRules)
{
    constexpr int Size = 64;
    std::mt19937 random(1);
    std::uniform_int_distribution<std::int32_t> any(Min32, Max32);
    std::uniform_int_distribution<std::int32_t> inside(0, Size - 1);
    const auto anywhere = [&] { return PixelPoint{any(random), any(random)}; };
    // The far point's mirror image through a pixel of the image, where it fits 32 bits.
    const auto mirrored = [&](PixelPoint far) {
        const PixelPoint centre{inside(random), inside(random)};
        const std::int64_t x = 2 * std::int64_t{centre.X} - far.X, y = 2 * std::int64_t{centre.Y} - far.Y;
        if (x < Min32 || x > Max32 || y < Min32 || y > Max32)
            return centre;
        return PixelPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    };
    for (int k = 0; k < 2000; ++k) {
        const PixelPoint from = anywhere();
        ASSERT_TRUE(DrawsLikeTheReference(from, mirrored(from), Size, Size)) << "case " << k;

        const BrushStyle style = k % 2 ? BrushStyle::ForwardDiagonal : BrushStyle::Solid;
        const PixelPoint corner = anywhere();
        const std::vector<PixelPoint> polygon{corner, anywhere(), mirrored(corner), anywhere()};
        ASSERT_EQ(ToGrid(Render(Size, Size, [&](Surface& s) { s.Polygon(polygon); }, style)),
                  ReferencePolygon(polygon, Size, Size, style))
            << "case " << k;

        const PixelPoint a = anywhere(), b = anywhere();
        ASSERT_EQ(ToGrid(Render(Size, Size, [&](Surface& s) { s.Rectangle(a.X, a.Y, b.X, b.Y); }, style)),
                  ReferenceRectangle(a, b, Size, Size, style))
            << "case " << k;

        // Huge boxes have their tables in Ellipse.HugeBoxesUpToThe32BitLimits; here they must
        // only be quick.
        Render(Size, Size, [&](Surface& s) { s.Ellipse(any(random), any(random), any(random), any(random)); }, style);
    }
}

// Shapes whose every coordinate lies within +-(2^28 - 1) are drawn in 64-bit arithmetic, those
// beyond in 128 bits: at the largest small coordinates the 64-bit products must still be exact
// (and, under the sanitizer, not overflow).
TEST(Clipping, ShapesAtTheLimitOf64BitArithmeticDrawByTheRules)
{
    constexpr int Size = 64;
    constexpr std::int32_t Small = (1 << 28) - 1;
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> near(Small - 64, Small);
    std::uniform_int_distribution<std::int32_t> inside(0, Size - 1);
    const auto edge = [&] {
        const std::int32_t x = near(random), y = near(random);
        return PixelPoint{random() % 2 ? x : -x, random() % 2 ? y : -y};
    };
    for (int k = 0; k < 500; ++k) {
        const PixelPoint far = edge();
        const PixelPoint through{inside(random), inside(random)};
        ASSERT_TRUE(DrawsLikeTheReference(far, {2 * through.X - far.X, 2 * through.Y - far.Y}, Size, Size)) << "case " << k;
        const std::vector<PixelPoint> polygon{far, edge(), {2 * through.X - far.X, 2 * through.Y - far.Y}, edge()};
        const BrushStyle style = k % 2 ? BrushStyle::ForwardDiagonal : BrushStyle::Solid;
        ASSERT_EQ(ToGrid(Render(Size, Size, [&](Surface& s) { s.Polygon(polygon); }, style)),
                  ReferencePolygon(polygon, Size, Size, style))
            << "case " << k;
    }
}

// A clip rectangle removes the pixels outside it and leaves the ones inside as they are
// drawn without it, whatever part of the image it covers.
TEST(Clipping, ClipRectangleKeepsExactlyThePixelsInside)
{
    constexpr int W = 31, H = 27;
    const PixelRect clips[] = {{5, 4, 20, 17}, {-10, -10, 8, 40}, {12, 0, 31, 9}, {30, 26, 100, 100},
                               {0, 13, W, 14}, {7, 7, 7, 20}, {9, 9, 3, 3}};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-15, 45);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int k = 0; k < 400; ++k) {
        std::vector<PixelPoint> points(5);
        for (auto& p : points)
            p = {coordinate(random), coordinate(random)};
        const int shape = kind(random);
        const Draw draw = [&](Surface& s) {
            switch (shape) {
            case 0: s.MoveTo(points[0].X, points[0].Y); s.LineTo(points[1].X, points[1].Y); break;
            case 1: s.Polygon(points); break;
            case 2: s.Rectangle(points[0].X, points[0].Y, points[1].X, points[1].Y); break;
            default: s.Ellipse(points[0].X, points[0].Y, points[1].X, points[1].Y); break;
            }
        };
        const BrushStyle style = k % 2 ? BrushStyle::ForwardDiagonal : BrushStyle::Solid;
        const Grid unclipped = ToGrid(Render(W, H, draw, style));
        for (const PixelRect& clip : clips) {
            Grid expected = unclipped;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (!clip.Contains(PixelPoint{x, y}))
                        expected[y][x] = '.';
            const Grid clipped = ToGrid(Render(W, H, [&](Surface& s) { s.SetClip(clip); draw(s); }, style));
            ASSERT_EQ(clipped, expected) << "case " << k << " clip " << clip;
        }
    }
}

} // namespace
} // namespace raster
