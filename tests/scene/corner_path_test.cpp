// The traced corner path, against hand-checked figures.

#include "raster/Surface.h"
#include "scene/CornerPath.h"
#include "tests/support/PixelPrinting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

namespace scene {

namespace {

constexpr int Width = 1006;
constexpr int Height = 497;
constexpr int Baseline = Height - 80;

struct PathRow {
    int N, S, Axle;
    raster::PixelPoint Point;
};
std::ostream& operator<<(std::ostream& os, const PathRow& r)
{
    return os << "n=" << r.N << " s=" << r.S << " j=" << r.Axle << " -> " << r.Point;
}

class PathPointTable : public testing::TestWithParam<PathRow> {};

TEST_P(PathPointTable, MatchKnownFigures)
{
    const PathRow& row = GetParam();
    EXPECT_EQ(CornerPathPoint(ComputeSceneGeometry(row.N, row.S), row.Axle, Baseline), row.Point);
}

INSTANTIATE_TEST_SUITE_P(KnownFigures, PathPointTable, testing::Values(
    PathRow{4, 25, -100, {-54, 283}}, PathRow{4, 25, -99, {-52, 284}}, PathRow{4, 25, -50, {25, 339}},
    PathRow{4, 25, 0, {53, 395}}, PathRow{4, 25, 50, {47, 417}},
    PathRow{4, 25, 80, {42, 407}}, // one row below the left wheel's corner (42, 406)
    // The arc end at about 46.74 brings no jump.
    PathRow{4, 25, 45, {47, 417}}, PathRow{4, 25, 46, {47, 417}}, PathRow{4, 25, 47, {47, 417}},
    PathRow{4, 25, 48, {47, 417}},
    PathRow{3, 25, -100, {-102, 269}}, PathRow{3, 25, -99, {-99, 269}}, PathRow{3, 25, -50, {14, 306}},
    PathRow{3, 25, 0, {64, 380}}, PathRow{3, 25, 50, {50, 417}},
    PathRow{3, 25, 80, {41, 406}}, // below the left wheel's corner (41, 405)
    // Derived by hand: psi's literal lies just above pi/6, so the row is
    // sin(psi) x 29 + 388 = 402.5 + 1.4e-15; rounded from the extended value it is 403,
    // rounded to double first (or evaluated in double) it becomes the tie and goes to 402.
    PathRow{3, 10, 0, {25, 403}}));

// One point per axle position from -100 to last, at least the one for -100.
TEST(CornerPath, PointsRunFromMinus100ToLast)
{
    const SceneGeometry g = ComputeSceneGeometry(4, 25);
    for (int last : {-227, -100, -99, 80}) {
        const std::vector<raster::PixelPoint> points = CornerPathPoints(g, last, Baseline);
        ASSERT_EQ(points.size(), last <= -100 ? 1u : static_cast<std::size_t>(last + 101)) << "last=" << last;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i], CornerPathPoint(g, -100 + static_cast<int>(i), Baseline)) << "last=" << last;
    }
}

// Drawn: a red open line through the points, whatever pen the surface had; nothing when
// last is -100 or less (the first points lie left of the image anyway).
TEST(CornerPath, DrawsARedOpenLineThroughThePoints)
{
    const SceneGeometry g = ComputeSceneGeometry(4, 25);
    for (int last : {-227, -99, 80, 1100}) {
        std::vector<std::uint32_t> drawn(Width * Height, raster::PixelFromColor(raster::White));
        std::vector<std::uint32_t> expected = drawn;
        raster::Surface surface(drawn.data(), Width, Height, Width);
        surface.SetPenColor(0xFF0000);
        DrawCornerPath(surface, CornerPathPoints(g, last, Baseline));

        raster::Surface reference(expected.data(), Width, Height, Width);
        reference.SetPenColor(0x0000FF);
        const std::vector<raster::PixelPoint> points = CornerPathPoints(g, last, Baseline);
        reference.MoveTo(points[0].X, points[0].Y);
        for (std::size_t i = 1; i < points.size(); ++i)
            reference.LineTo(points[i].X, points[i].Y);

        EXPECT_EQ(drawn, expected) << "last=" << last;
        if (last > 0) {
            EXPECT_NE(drawn, std::vector<std::uint32_t>(Width * Height, raster::PixelFromColor(raster::White))) << "last=" << last;
        }
    }
}

// The count keeps theta continuous across every arc end: no leap by a side of the polygon.
class CornerPathContinuity : public testing::TestWithParam<int> {};

TEST_P(CornerPathContinuity, ConsecutivePointsDifferByAtMost3InXAnd2InY)
{
    const int n = GetParam();
    for (int s = 10; s <= 60; ++s) {
        const SceneGeometry g = ComputeSceneGeometry(n, s);
        raster::PixelPoint previous = CornerPathPoint(g, -100, Baseline);
        for (int j = -99; j <= 1100; ++j) {
            const raster::PixelPoint p = CornerPathPoint(g, j, Baseline);
            if (std::abs(p.X - previous.X) > 3 || std::abs(p.Y - previous.Y) > 2)
                ADD_FAILURE() << "s=" << s << " j=" << j << ": " << previous << " to " << p;
            previous = p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, CornerPathContinuity, testing::Range(3, 17));

} // namespace
} // namespace scene
