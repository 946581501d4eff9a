#pragma once

#include <cstdint>

// The three number fields' ranges and start values: the reading of each field clamps to its
// range, its spin buttons stop at the range's ends, and the field starts out showing Start.
namespace fields {

struct FieldRange {
    std::int32_t Min;
    std::int32_t Max;
    std::int32_t Start;
};

inline constexpr FieldRange SizeValue{10, 60, 25};
inline constexpr FieldRange CornerCount{3, 16, 4};
inline constexpr FieldRange SpeedValue{1, 50, 20};

} // namespace fields
