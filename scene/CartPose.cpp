#include "scene/CartPose.h"

#include "check/Check.h"
#include "scene/Hyperbolic.h"
#include "scene/QuickEvaluation.h"

#include <optional>

// Expressions are evaluated in long double and rounded to pixels from that value; yc and the
// right wheel's centre x are named quantities and stored as doubles first.

namespace scene {

namespace {

using Extended = long double;

raster::PixelRect DotAround(std::int32_t x, std::int32_t y)
{
    return {x - 4, y - 4, x + 5, y + 5};
}

} // namespace

CartPose ComputeCartPose(const SceneGeometry& g, double cartX, int baseline)
{
    // Each frame's extended evaluation starts here, possibly long after the geometry's.
    KANTROLLBAHN_CHECK(detail::ExtendedPrecisionInForce());
    CartPose pose;
    const std::int32_t xa = Nearest(cartX);
    pose.LeftAxle = xa;

    // Body: centred on the row baseline - R (R, not R_w), one inradius beyond each axle.
    const double yc = static_cast<double>(Extended(baseline) - g.Circumradius);
    pose.Body = {
        Nearest(xa - Extended(g.Inradius)),
        Nearest(yc - 30.0L),
        Nearest(xa + Extended(g.Wheelbase) + g.Inradius),
        Nearest(yc + 30.0L),
    };

    // One roll angle for both wheels, from the rounded position: found in double, which the
    // wheels take where all their corners lie clear of a tie, and otherwise in extended
    // precision, from which every corner is then found (QuickEvaluation.h).
    const double reduced = ReducePosition(g, xa).Position;
    const double rightCentreX = static_cast<double>(cartX + Extended(g.Wheelbase));
    const double quickRoll = detail::QuickRollAngle(g, reduced);
    const detail::CosSin roll = detail::CosSinOf(quickRoll);
    const std::optional<WheelPolygon> left = detail::QuickWheelCorners(g, roll, cartX, baseline);
    const std::optional<WheelPolygon> right = detail::QuickWheelCorners(g, roll, rightCentreX, baseline);
    if (left && right) {
        pose.RollAngle = quickRoll;
        pose.LeftWheel = *left;
        pose.RightWheel = *right;
    } else {
        pose.RollAngle = RollAngle(g, reduced);
        pose.LeftWheel = WheelCorners(g, pose.RollAngle, cartX, baseline);
        pose.RightWheel = WheelCorners(g, pose.RollAngle, rightCentreX, baseline);
    }

    // Axle dots, about the row of R_w.
    pose.DotRow = Nearest(Extended(baseline) - g.WheelRadius);
    pose.RightAxle = RightAxleColumn(g, cartX);
    pose.LeftDot = DotAround(pose.LeftAxle, pose.DotRow);
    pose.RightDot = DotAround(pose.RightAxle, pose.DotRow);
    return pose;
}

raster::IndexRange CartRows(const SceneGeometry& g, int baseline)
{
    // Only the wheels' rows depend on where the cart stands.
    const CartPose anywhere = ComputeCartPose(g, 0.0, baseline);
    const raster::IndexRange body{anywhere.Body.Y1, anywhere.Body.Y2};
    const raster::IndexRange dots{anywhere.LeftDot.Y1, anywhere.LeftDot.Y2};
    return raster::Union(raster::Union(body, dots), WheelRows(g, baseline));
}

std::int32_t RightAxleColumn(const SceneGeometry& g, double cartX)
{
    return Nearest(Nearest(cartX) + Extended(g.Wheelbase));
}

} // namespace scene
