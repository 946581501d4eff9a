#pragma once

// Private to scene/: the hyperbolic and inverse functions of the geometry, evaluated in
// extended precision (long double, the x87 format on x86-64). Cosh and Sinh go through
// t = e^x / 2 rather than the standard library's functions, because their last bits are
// what the pixel rounding sees.

#include <cmath>

namespace scene::detail {

// The extended pi (the x87 constant); pi / n divides this by n.
inline constexpr long double Pi = 3.14159265358979323846264338327950288L;

inline long double Cosh(long double x)
{
    const long double t = std::exp(x) / 2.0L;
    return t + 0.25L / t;
}

inline long double Sinh(long double x)
{
    const long double t = std::exp(x) / 2.0L;
    return t - 0.25L / t;
}

// 0 up to 1; ln 2 + ln x above 1e10; otherwise ln(x + sqrt((x - 1)(x + 1))).
inline long double ArcCosh(long double x)
{
    if (x <= 1.0L)
        return 0.0L;
    if (x > 1.0e10L)
        return std::log(2.0L) + std::log(x);
    return std::log(x + std::sqrt((x - 1.0L) * (x + 1.0L)));
}

// The angle in (-pi/2, pi/2) whose tangent is y.
inline long double ArcTan(long double y)
{
    return std::atan2(y, 1.0L);
}

} // namespace scene::detail
