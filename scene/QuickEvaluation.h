#pragma once

// Private to scene/: the per-column and per-point formulas run thousands of times a frame, so
// they are evaluated in double, with the reduction as one multiplication instead of step by
// step. Both differ from the extended, step-by-step evaluation by less than 1e-7 pixels for
// positions up to MaxQuickPosition; only a value within TieMargin of a rounding tie (or of an
// arc end) can come out differently, and those are evaluated again the exact way.

#include "SceneGeometry.h"

#include <cmath>
#include <optional>

namespace scene::detail {

inline constexpr double TieMargin = 1e-6;

// Beyond this the step-by-step rounding of the reduction drifts too far from one multiplication.
inline constexpr double MaxQuickPosition = 131072.0;

inline bool NearHalf(double value)
{
    return std::abs(value - std::floor(value) - 0.5) < TieMargin;
}

// The reduced position and period count, or nothing where the quick form may differ.
inline std::optional<ReducedPosition> ReduceQuickly(const SceneGeometry& g, double position)
{
    if (std::abs(position) > MaxQuickPosition)
        return std::nullopt;
    const double period = 2.0 * g.HalfArcWidth;
    const double periods = std::nearbyint(position / period);
    const double reduced = std::fma(-periods, period, position);
    if (std::abs(std::abs(reduced) - g.HalfArcWidth) < TieMargin)
        return std::nullopt;
    return ReducedPosition{reduced, -static_cast<int>(periods)};
}

// A pixel from a value known to lie clear of a tie.
inline std::int32_t NearestClearOfTie(double value)
{
    return static_cast<std::int32_t>(std::lrint(value));
}

} // namespace scene::detail
