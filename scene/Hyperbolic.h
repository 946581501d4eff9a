#pragma once

// Private to scene/: the hyperbolic and inverse functions of the geometry, evaluated in
// extended precision (long double, the x87 format on x86-64). Cosh and Sinh go through
// t = e^x / 2 rather than the standard library's functions, because their last bits are
// what the pixel rounding sees.

#include <cfloat>
#include <cmath>

namespace scene::detail {

// Whether the x87 unit rounds to the 64-bit mantissa of long double, as every extended
// evaluation here needs: a runtime or a library can set it to 53 bits, and then pixels move
// without a word. Where long double is not the x87 format there is nothing to ask.
inline bool ExtendedPrecisionInForce()
{
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__) && LDBL_MANT_DIG == 64
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    constexpr unsigned short PrecisionControl = 0x0300; // bits 8 and 9; both set: 64 bits
    return (control & PrecisionControl) == PrecisionControl;
#else
    return true;
#endif
}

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
