#pragma once

// KANTROLLBAHN_CHECK(condition) states a precondition the code relies on and does not test on
// its own: broken, it gives wrong pixels or values, or touches memory it does not own, rather
// than an error. Where checks are on (KANTROLLBAHN_CHECKS, set for the sanitizer and fuzz
// builds) a violated one names itself and stops the program. Elsewhere the condition is
// compiled but never evaluated, so it costs nothing as shipped. Unlike assert it does not
// depend on NDEBUG, which the fuzz build's release flags set.

#if KANTROLLBAHN_CHECKS

#include <cstdio>
#include <cstdlib>

namespace kantrollbahn::detail {

[[noreturn]] [[gnu::cold]] inline void CheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace kantrollbahn::detail

#define KANTROLLBAHN_CHECK(condition) \
    ((condition) ? void(0) : ::kantrollbahn::detail::CheckFailed(#condition, __FILE__, __LINE__))

#else

#define KANTROLLBAHN_CHECK(condition) static_cast<void>(sizeof((condition) ? true : false))

#endif
