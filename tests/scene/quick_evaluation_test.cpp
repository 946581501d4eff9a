// Road rows, corner path points and wheel corners are evaluated in double, with an exact
// fallback near ties and arc ends; they must give exactly the pixels of the extended,
// step-by-step evaluation, for every corner count and size value, at positions sampled over
// the whole range the quick form serves and at baselines from the lowest drawing area to the
// highest.

#include "scene/CartPose.h"
#include "scene/CornerPath.h"
#include "scene/GeometryBounds.h"
#include "scene/QuickEvaluation.h"
#include "scene/SceneGeometry.h"
#include "tests/support/PixelPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace scene {
namespace {

using detail::MaxQuickPosition;

// Drawing areas 1 to 16384 pixels high; both parities, since a tie goes to the even row.
constexpr int Baselines[] = {-79, -78, 0, 417, 4097, 10000, 16303, 16304};

// Consecutive positions, evaluated as one run, since along a run each arc's powers are stepped
// from column to column.
struct PositionRun {
    int First;
    int Last;
    int Baseline;
};

// Every position from `first` to 1100, where the window's frames are, in runs longer than the
// widest arc, so that each steps through at least one whole arc; a few on either side of arc
// ends spread over the range (the reduction's rounding grows with the position, so each one is
// a fresh chance for the quick and the step-by-step reduction to disagree); a stride across the
// middle; and a whole arc's worth of the last positions the quick form takes, then the first it
// leaves to the exact one. Each run gets the next baseline in turn.
std::vector<PositionRun> Runs(const SceneGeometry& g, int first)
{
    constexpr int RunLength = 250;
    static_assert(RunLength > detail::MaxPeriod + 1);
    std::vector<PositionRun> runs;
    const auto add = [&runs, &g](int from, int to) {
        const std::size_t turn = runs.size() + static_cast<std::size_t>(g.SizeValue);
        runs.push_back({from, to, Baselines[turn % std::size(Baselines)]});
    };
    for (int p = first; p <= 1100; p += RunLength)
        add(p, std::min(p + RunLength - 1, 1100));
    const double period = 2.0 * g.HalfArcWidth;
    const double lastArc = std::floor((MaxQuickPosition - g.HalfArcWidth) / period);
    std::vector<double> arcs;
    for (double arc = std::floor(1100 / period); arc < lastArc; arc = std::floor(arc * 1.25) + 1)
        arcs.push_back(arc);
    arcs.push_back(lastArc);
    for (double arc : arcs) {
        const int end = static_cast<int>(std::floor((2 * arc + 1) * g.HalfArcWidth));
        add(end - 1, end + 2);
    }
    for (int p = 1103; p < MaxQuickPosition - RunLength; p += 8191)
        add(p, p);
    add(MaxQuickPosition - RunLength + 1, MaxQuickPosition + 2);
    return runs;
}

class QuickEvaluation : public testing::TestWithParam<int> {};

TEST_P(QuickEvaluation, RoadRowsAreTheExtendedRows)
{
    for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
        const SceneGeometry g = ComputeSceneGeometry(GetParam(), s);
        for (const PositionRun& run : Runs(g, -1)) {
            std::vector<raster::PixelPoint> points(static_cast<std::size_t>(run.Last - run.First + 1));
            RoadPoints(g, run.First, run.Baseline, points);
            for (const raster::PixelPoint& p : points) {
                const std::int32_t extendedRow = Nearest(static_cast<long double>(run.Baseline) - RoadHeight(g, p.X));
                ASSERT_EQ(p.Y, extendedRow) << "s=" << s << " column=" << p.X << " baseline=" << run.Baseline;
            }
        }
    }
}

TEST_P(QuickEvaluation, CornerPathPointsAreTheExtendedPoints)
{
    for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
        const SceneGeometry g = ComputeSceneGeometry(GetParam(), s);
        for (const PositionRun& run : Runs(g, CornerPathStart)) {
            std::vector<raster::PixelPoint> points;
            AppendCornerPathPoints(g, run.First, run.Last, run.Baseline, points);
            for (int j = run.First; j <= run.Last; ++j) {
                ASSERT_EQ(points[static_cast<std::size_t>(j - run.First)], CornerPathPointExtended(g, j, run.Baseline))
                    << "s=" << s << " j=" << j << " baseline=" << run.Baseline;
            }
        }
    }
}

// The wheels take the roll angle as given and reduce nothing, so what matters is the roll
// angle, at every axle column of one arc, and the centre: whole and fractional (the cart is
// put back to a fractional position), near 0 and up to the end of the quick form and past it.
TEST_P(QuickEvaluation, WheelCornersAreTheExtendedCorners)
{
    constexpr double Fractions[] = {0.0, 0.5, 0.25, 0.75};
    const auto corners = [](const WheelPolygon& wheel) { return std::vector<raster::PixelPoint>(wheel.Points().begin(), wheel.Points().end()); };
    for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
        const SceneGeometry g = ComputeSceneGeometry(GetParam(), s);
        const int arcEnd = static_cast<int>(std::ceil(g.HalfArcWidth));
        for (int p = -arcEnd; p <= arcEnd; ++p) {
            const double roll = RollAngle(g, ReducePosition(g, p).Position);
            const auto i = static_cast<std::size_t>(p + arcEnd);
            const int baseline = Baselines[(i + static_cast<std::size_t>(s)) % std::size(Baselines)];
            for (double centre : {p + Fractions[i % 4], MaxQuickPosition - 2 + p + Fractions[(i + 1) % 4]}) {
                ASSERT_EQ(corners(WheelCorners(g, roll, centre, baseline)), corners(WheelCornersExtended(g, roll, centre, baseline)))
                    << "s=" << s << " position=" << p << " centre=" << centre << " baseline=" << baseline;
            }
        }
    }
}

// The cart's wheels take the roll angle found in double where their corners are clear of a tie:
// it must lie within the margin's term of the extended one at every axle column of an arc, and
// the corners must be those of the extended angle, near 0 and up to the end of the quick form.
TEST_P(QuickEvaluation, CartWheelsAreTheExtendedRollAnglesCorners)
{
    const auto corners = [](const WheelPolygon& wheel) { return std::vector<raster::PixelPoint>(wheel.Points().begin(), wheel.Points().end()); };
    for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
        const SceneGeometry g = ComputeSceneGeometry(GetParam(), s);
        const int arcEnd = static_cast<int>(std::ceil(g.HalfArcWidth));
        for (int p = -arcEnd; p <= arcEnd; ++p) {
            const double reduced = ReducePosition(g, p).Position;
            const double roll = RollAngle(g, reduced);
            ASSERT_LE(std::abs(detail::QuickRollAngle(g, reduced) - roll), detail::margin::RollAngleError) << "s=" << s << " position=" << p;
            const auto i = static_cast<std::size_t>(p + arcEnd);
            const int baseline = Baselines[(i + static_cast<std::size_t>(s)) % std::size(Baselines)];
            for (const double cartX : {p + 0.25 * static_cast<double>(i % 2), MaxQuickPosition - 2 * g.Wheelbase + p}) {
                const CartPose pose = ComputeCartPose(g, cartX, baseline);
                const double extendedRoll = RollAngle(g, ReducePosition(g, pose.LeftAxle).Position);
                ASSERT_EQ(corners(pose.LeftWheel), corners(WheelCornersExtended(g, extendedRoll, cartX, baseline)))
                    << "s=" << s << " cartX=" << cartX << " baseline=" << baseline;
                const double rightCentre = static_cast<double>(cartX + static_cast<long double>(g.Wheelbase));
                ASSERT_EQ(corners(pose.RightWheel), corners(WheelCornersExtended(g, extendedRoll, rightCentre, baseline)))
                    << "s=" << s << " cartX=" << cartX << " baseline=" << baseline;
            }
        }
    }
}

// The bounds the margin's argument rests on are the geometry's extremes over every corner count
// and size value: compiled from closed forms, compared here with what ComputeSceneGeometry
// gives, to the closed forms' rounding (the argument has far more room than that).
TEST(QuickEvaluationBounds, AreTheExtremesOfTheGeometry)
{
    struct Extremes {
        double Least = std::numeric_limits<double>::infinity();
        double Most = -std::numeric_limits<double>::infinity();
        void Add(double v)
        {
            Least = std::min(Least, v);
            Most = std::max(Most, v);
        }
    };
    Extremes period, radius, secant, arcArgument, periodCount, cornerAngle;
    for (int n = fields::CornerCount.Min; n <= fields::CornerCount.Max; ++n) {
        for (int s = fields::SizeValue.Min; s <= fields::SizeValue.Max; ++s) {
            const SceneGeometry g = ComputeSceneGeometry(n, s);
            EXPECT_NEAR(g.HalfArcWidth, detail::HalfArcWidthOf(n, s), 1e-12 * g.HalfArcWidth) << "n=" << n << " s=" << s;
            period.Add(2 * g.HalfArcWidth);
            for (const double r : {g.Circumradius, g.WheelRadius, g.Inradius, g.CosHalfAngle * g.Circumradius})
                radius.Add(r);
            secant.Add(1 / g.CosHalfAngle);
            arcArgument.Add(g.HalfArcWidth / (g.WheelRadius * g.CosHalfAngle));
            const double count = MaxQuickPosition / (2 * g.HalfArcWidth) + 0.5;
            periodCount.Add(count);
            cornerAngle.Add(count * g.CentralAngle + std::numbers::pi);
        }
    }
    const auto expectBound = [](double extreme, double bound, const char* name) {
        EXPECT_NEAR(extreme, bound, 1e-12 * bound) << name;
    };
    expectBound(period.Least, detail::MinPeriod, "MinPeriod");
    expectBound(period.Most, detail::MaxPeriod, "MaxPeriod");
    expectBound(radius.Most, detail::MaxRadius, "MaxRadius");
    expectBound(secant.Most, detail::MaxSecant, "MaxSecant");
    expectBound(arcArgument.Most, detail::MaxArcArgument, "MaxArcArgument");
    expectBound(std::cosh(arcArgument.Most), detail::MaxCosh, "MaxCosh");
    expectBound(periodCount.Most, detail::margin::MaxPeriodCount, "MaxPeriodCount");
    expectBound(cornerAngle.Most, detail::margin::MaxCornerAngle, "MaxCornerAngle");
}

INSTANTIATE_TEST_SUITE_P(EveryCornerCount, QuickEvaluation, testing::Range(fields::CornerCount.Min, fields::CornerCount.Max + 1));

} // namespace
} // namespace scene
