// Geometry, road, reduction, roll angle, wheel corners and the cart pose (body rectangle,
// axle dots), against hand-checked figures.

#include "scene/CartPose.h"
#include "scene/CornerPath.h"
#include "scene/SceneGeometry.h"
#include "tests/support/PixelPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace scene {

namespace {

constexpr int Baseline = 417; // drawing area 1006 x 497
constexpr long double PiL = 3.14159265358979323846264338327950288L;

// `value` written with as many decimals as the `printed` figure has.
std::string AsPrinted(double value, const std::string& printed)
{
    const auto dot = printed.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(printed.size() - dot - 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// --- The record's fields ---------------------------------------------------------------

struct FieldRow {
    int N, S;
    const char* Name;
    double SceneGeometry::*Field;
    const char* Printed;
};
std::ostream& operator<<(std::ostream& os, const FieldRow& r)
{
    return os << "n=" << r.N << " s=" << r.S << ' ' << r.Name << ' ' << r.Printed;
}

class GeometryField : public testing::TestWithParam<FieldRow> {};

TEST_P(GeometryField, ComesOutToThePrintedDigits)
{
    const FieldRow& row = GetParam();
    const SceneGeometry g = ComputeSceneGeometry(row.N, row.S);
    EXPECT_EQ(AsPrinted(g.*row.Field, row.Printed), row.Printed);
}

// gamma and psi are given as fractions of pi; they are written here as the doubles nearest.
INSTANTIATE_TEST_SUITE_P(KnownFigures, GeometryField, testing::Values(
    FieldRow{4, 25, "SideLength", &SceneGeometry::SideLength, "106.0660172"},
    FieldRow{4, 25, "Circumradius", &SceneGeometry::Circumradius, "75"},
    FieldRow{4, 25, "Inradius", &SceneGeometry::Inradius, "53.03300859"},
    FieldRow{4, 25, "CentralAngle", &SceneGeometry::CentralAngle, "1.5707963267948966"},
    FieldRow{4, 25, "CosHalfAngle", &SceneGeometry::CosHalfAngle, "0.7071067812"},
    FieldRow{4, 25, "HalfArcWidth", &SceneGeometry::HalfArcWidth, "46.74189301"},
    FieldRow{4, 25, "Wheelbase", &SceneGeometry::Wheelbase, "186.967572"},
    FieldRow{4, 25, "WheelRadius", &SceneGeometry::WheelRadius, "75"},
    FieldRow{4, 25, "Phase", &SceneGeometry::Phase, "0.7853981633974483"},
    FieldRow{3, 25, "SideLength", &SceneGeometry::SideLength, "129.9038106"},
    FieldRow{3, 25, "Circumradius", &SceneGeometry::Circumradius, "75"},
    FieldRow{3, 25, "Inradius", &SceneGeometry::Inradius, "37.5"},
    FieldRow{3, 25, "CentralAngle", &SceneGeometry::CentralAngle, "2.0943951023931957"},
    FieldRow{3, 25, "CosHalfAngle", &SceneGeometry::CosHalfAngle, "0.5"},
    FieldRow{3, 25, "HalfArcWidth", &SceneGeometry::HalfArcWidth, "49.38592113"},
    FieldRow{3, 25, "Wheelbase", &SceneGeometry::Wheelbase, "197.5436845"},
    FieldRow{3, 25, "WheelRadius", &SceneGeometry::WheelRadius, "74"},
    FieldRow{16, 10, "Circumradius", &SceneGeometry::Circumradius, "30"},
    FieldRow{16, 10, "Inradius", &SceneGeometry::Inradius, "29.42355841"},
    FieldRow{16, 10, "HalfArcWidth", &SceneGeometry::HalfArcWidth, "5.814786227"},
    FieldRow{16, 10, "Wheelbase", &SceneGeometry::Wheelbase, "23.25914491"},
    FieldRow{16, 10, "Phase", &SceneGeometry::Phase, "0"}));

// The table's offsets are the doubles nearest to their fractions of pi (M_PI / 6 is not).
TEST(PhaseOffset, IsTheDoubleNearestToItsFractionOfPi)
{
    const int divisor[17] = {0, 0, 0, 6, 4, -10, 0, 14, 8, -18, 0, 0, 0, 0, 0, 0, 0};
    for (int n = fields::CornerCount.Min; n <= fields::CornerCount.Max; ++n)
        EXPECT_EQ(PhaseOffset(n), divisor[n] == 0 ? 0.0 : static_cast<double>(PiL / divisor[n])) << "n=" << n;
}

// --- Road ------------------------------------------------------------------------------

struct RoadRow {
    int N, S, Column, Row;
};
std::ostream& operator<<(std::ostream& os, const RoadRow& r)
{
    return os << "n=" << r.N << " s=" << r.S << " column " << r.Column << " row " << r.Row;
}

class RoadRows : public testing::TestWithParam<RoadRow> {};

TEST_P(RoadRows, MatchKnownFigures)
{
    const RoadRow& row = GetParam();
    EXPECT_EQ(RoadPoint(ComputeSceneGeometry(row.N, row.S), row.Column, Baseline), (raster::PixelPoint{row.Column, row.Row}));
}

INSTANTIATE_TEST_SUITE_P(KnownFigures, RoadRows, testing::Values(
    RoadRow{4, 25, -1, 395}, RoadRow{4, 25, 0, 395}, RoadRow{4, 25, 1, 395}, RoadRow{4, 25, 2, 395},
    RoadRow{4, 25, 30, 404}, RoadRow{4, 25, 31, 404}, RoadRow{4, 25, 32, 405},
    RoadRow{4, 25, 60, 406}, RoadRow{4, 25, 61, 405}, RoadRow{4, 25, 62, 405},
    RoadRow{4, 25, 1006, 400},
    // The tie: R - r = 1.5 s, so the row 382.5 goes to the even neighbour.
    RoadRow{3, 23, 0, 382}));

TEST(RoadHeight, IsRMinusRAtColumnZero)
{
    for (int n = fields::CornerCount.Min; n <= fields::CornerCount.Max; ++n)
        for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
            const SceneGeometry g = ComputeSceneGeometry(n, s);
            EXPECT_EQ(RoadHeight(g, 0), g.Circumradius - g.Inradius) << "n=" << n << " s=" << s;
        }
}

// --- Reduction and roll angle -----------------------------------------------------------

struct ReduceRow {
    double Position;
    const char* Reduced;
    int Count;
};
std::ostream& operator<<(std::ostream& os, const ReduceRow& r)
{
    return os << r.Position << " -> (" << r.Reduced << ", " << r.Count << ')';
}

class ReduceRows : public testing::TestWithParam<ReduceRow> {};

TEST_P(ReduceRows, MatchKnownFigures)
{
    const ReduceRow& row = GetParam();
    const ReducedPosition reduced = ReducePosition(ComputeSceneGeometry(4, 25), row.Position);
    EXPECT_EQ(AsPrinted(reduced.Position, row.Reduced), row.Reduced);
    EXPECT_EQ(reduced.Count, row.Count);
}

INSTANTIATE_TEST_SUITE_P(N4S25, ReduceRows, testing::Values(
    ReduceRow{-100, "-6.516214", 1}, ReduceRow{-1, "-1.000000", 0}, ReduceRow{0, "0.000000", 0},
    ReduceRow{60, "-33.483786", -1}, ReduceRow{200, "13.032428", -2}, ReduceRow{1006, "-22.321646", -11}));

class PerCornerCount : public testing::TestWithParam<int> {};

// Both comparisons are strict: +-h stay as they are, with count 0.
TEST_P(PerCornerCount, ReductionLeavesPlusMinusHUnchanged)
{
    for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
        const SceneGeometry g = ComputeSceneGeometry(GetParam(), s);
        for (double x : {g.HalfArcWidth, -g.HalfArcWidth}) {
            const ReducedPosition reduced = ReducePosition(g, x);
            EXPECT_EQ(reduced.Position, x) << "s=" << s;
            EXPECT_EQ(reduced.Count, 0) << "s=" << s;
        }
    }
}

// +-pi/n at the arc ends, except for n = 3, where R_w = R - 1 makes it larger in magnitude.
TEST_P(PerCornerCount, RollAngleAtTheArcEnds)
{
    const int n = GetParam();
    const double piOverN = static_cast<double>(PiL / n);
    for (int s : {10, 25, 60}) {
        const SceneGeometry g = ComputeSceneGeometry(n, s);
        const double right = RollAngle(g, g.HalfArcWidth);
        const double left = RollAngle(g, -g.HalfArcWidth);
        EXPECT_NEAR(right, -left, 1e-15) << "s=" << s;
        if (n == 3) {
            EXPECT_GT(right, piOverN + 0.003) << "s=" << s;
        } else {
            EXPECT_NEAR(right, piOverN, 1e-13) << "s=" << s;
        }
    }
}

// What a kept frame restores under the cart and the path: every pose of the cart, at the axle
// columns of a whole arc (the roll angle repeats with each), and the path's points from -100
// to 1100 (it repeats after n arcs, 1116 columns at most) lie in the rows given, and those rows
// are no more than one wider on either side than what the sweep reaches. Both parities of the
// baseline, since a tie rounds to the even row.
TEST_P(PerCornerCount, CartAndPathStayInTheirRows)
{
    const auto expectWithin = [](const raster::IndexRange& reached, const raster::IndexRange& rows, const std::string& what) {
        EXPECT_LE(rows.First, reached.First) << what;
        EXPECT_GE(rows.End, reached.End) << what;
        EXPECT_LE(reached.First - rows.First, 1) << what;
        EXPECT_LE(rows.End - reached.End, 1) << what;
    };
    for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
        const SceneGeometry g = ComputeSceneGeometry(GetParam(), s);
        for (const int baseline : {Baseline, Baseline + 1}) {
            const std::string what = "s=" + std::to_string(s) + " baseline=" + std::to_string(baseline);
            raster::IndexRange cart;
            const int arcEnd = static_cast<int>(std::ceil(g.HalfArcWidth)) + 1;
            for (int x = -arcEnd; x <= arcEnd; ++x) {
                const CartPose pose = ComputeCartPose(g, x, baseline);
                for (const raster::PixelRect& box : {pose.Body, pose.LeftDot, pose.RightDot})
                    cart = raster::Union(cart, {box.Y1, box.Y2});
                for (const WheelPolygon& wheel : {pose.LeftWheel, pose.RightWheel})
                    for (const raster::PixelPoint& corner : wheel.Points())
                        cart = raster::Union(cart, {corner.Y, corner.Y + 1});
            }
            expectWithin(cart, CartRows(g, baseline), "cart " + what);

            raster::IndexRange path;
            for (const raster::PixelPoint& point : CornerPathPoints(g, 1100, baseline))
                path = raster::Union(path, {point.Y, point.Y + 1});
            expectWithin(path, CornerPathRows(g, baseline), "path " + what);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, PerCornerCount, testing::Range(fields::CornerCount.Min, fields::CornerCount.Max + 1));

// n = 3: phi(h) and the turn back 2 phi(h) - gamma at each arc end.
TEST(RollAngle, ThreeCornersOvershootAtTheArcEnds)
{
    struct Row {
        int S;
        const char* AtH;
        const char* TurnBack;
    };
    for (const Row& row : {Row{10, "1.0695", "0.0445"}, Row{25, "", "0.0177"}, Row{60, "1.0509", "0.0073"}}) {
        const SceneGeometry g = ComputeSceneGeometry(3, row.S);
        const double atH = RollAngle(g, g.HalfArcWidth);
        if (*row.AtH) {
            EXPECT_EQ(AsPrinted(atH, row.AtH), row.AtH) << "s=" << row.S;
        }
        EXPECT_EQ(AsPrinted(2 * atH - g.CentralAngle, row.TurnBack), row.TurnBack) << "s=" << row.S;
    }
}

// --- Cart pose --------------------------------------------------------------------------

struct PoseRow {
    int N, S;
    double CartX;
    const char* Reduced; // "": not given
    const char* Roll;
    std::vector<raster::PixelPoint> Left, Right; // Right empty: not given
    int BodyRow, DotRow;                 // 0: not given
};
std::ostream& operator<<(std::ostream& os, const PoseRow& r)
{
    return os << "n=" << r.N << " s=" << r.S << " CartX=" << r.CartX;
}

class CartPoses : public testing::TestWithParam<PoseRow> {};

TEST_P(CartPoses, MatchKnownFigures)
{
    const PoseRow& row = GetParam();
    const SceneGeometry g = ComputeSceneGeometry(row.N, row.S);
    const CartPose pose = ComputeCartPose(g, row.CartX, Baseline);

    if (*row.Reduced) {
        EXPECT_EQ(AsPrinted(ReducePosition(g, pose.LeftAxle).Position, row.Reduced), row.Reduced);
    }
    EXPECT_EQ(AsPrinted(pose.RollAngle, row.Roll), row.Roll);
    EXPECT_EQ(std::vector<raster::PixelPoint>(pose.LeftWheel.Points().begin(), pose.LeftWheel.Points().end()), row.Left);
    if (!row.Right.empty()) {
        EXPECT_EQ(std::vector<raster::PixelPoint>(pose.RightWheel.Points().begin(), pose.RightWheel.Points().end()), row.Right);
    }
    if (row.BodyRow != 0) {
        EXPECT_EQ(pose.Body.Y1, row.BodyRow - 30);
        EXPECT_EQ(pose.Body.Y2, row.BodyRow + 30);
    }
    if (row.DotRow != 0) {
        EXPECT_EQ(pose.DotRow, row.DotRow);
    }
}

INSTANTIATE_TEST_SUITE_P(KnownFigures, CartPoses, testing::Values(
    PoseRow{4, 25, 80.0, "-13.483786", "-0.2515568262",
            {{145, 379}, {118, 276}, {15, 303}, {42, 406}},
            {{332, 379}, {305, 276}, {202, 303}, {229, 406}}, 342, 342},
    PoseRow{3, 25, 80.0, "", "-0.4868855216",
            {{154, 345}, {45, 277}, {41, 405}},
            {{351, 345}, {243, 277}, {238, 405}}, 342, 343},
    // The roll angle comes from position 123, the corners from 123.4.
    PoseRow{6, 40, 123.4, "8.828862", "0.0848537527",
            {{243, 306}, {192, 198}, {72, 187}, {4, 286}, {55, 394}, {174, 405}}, {}, 0, 0},
    // Derived by hand: at position 0 the corners 1, 2, 4 and 5 lie a few
    // 1e-15 off the ties +-16.5 (cos(k gamma) x 33), which only the extended value keeps;
    // a build in plain double puts them on the even neighbour instead.
    PoseRow{6, 11, 0.0, "0.000000", "0.0000000000",
            {{33, 383}, {16, 354}, {-17, 354}, {-33, 383}, {-16, 412}, {17, 412}}, {}, 0, 0}));

struct BoxRow {
    int N, S;
    double CartX;
    raster::PixelRect Body, LeftDot, RightDot;
};
std::ostream& operator<<(std::ostream& os, const BoxRow& r)
{
    return os << "n=" << r.N << " s=" << r.S << " CartX=" << r.CartX;
}

class CartBoxes : public testing::TestWithParam<BoxRow> {};

TEST_P(CartBoxes, BodyAndAxleDots)
{
    const BoxRow& row = GetParam();
    const CartPose pose = ComputeCartPose(ComputeSceneGeometry(row.N, row.S), row.CartX, Baseline);
    EXPECT_EQ(pose.Body, row.Body);
    EXPECT_EQ(pose.LeftDot, row.LeftDot);
    EXPECT_EQ(pose.RightDot, row.RightDot);
}

INSTANTIATE_TEST_SUITE_P(KnownFigures, CartBoxes, testing::Values(
    // The start state.
    BoxRow{4, 25, 80.0, {27, 312, 320, 372}, {76, 338, 85, 347}, {263, 338, 272, 347}},
    // Derived from the figures above (r = 37.5 exactly, wheelbase 197.5436845, R_w 74):
    // the body's left edge xa - 37.5 is a tie, rounded to the even neighbour either way.
    BoxRow{3, 25, 80.0, {42, 312, 315, 372}, {76, 339, 85, 348}, {274, 339, 283, 348}},
    BoxRow{3, 25, 81.0, {44, 312, 316, 372}, {77, 339, 86, 348}, {275, 339, 284, 348}}));

} // namespace
} // namespace scene
