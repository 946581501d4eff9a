#pragma once

#include <algorithm>
#include <cstdint>

namespace raster {

// Indices First..End-1: rows, columns or the steps along a line. Empty when First >= End. In
// 64 bits, so that the ranges of the exact arithmetic, which reach far beyond any image, fit.
struct IndexRange {
    std::int64_t First = 0;
    std::int64_t End = 0;
    friend bool operator==(const IndexRange&, const IndexRange&) = default;

    constexpr bool Empty() const { return First >= End; }
};

// The smallest range holding the indices of both.
constexpr IndexRange Union(const IndexRange& a, const IndexRange& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.First, b.First), std::max(a.End, b.End)};
}

// The indices in both; IndexRange{} when there are none.
constexpr IndexRange Intersection(const IndexRange& a, const IndexRange& b)
{
    const IndexRange common{std::max(a.First, b.First), std::min(a.End, b.End)};
    return common.Empty() ? IndexRange{} : common;
}

} // namespace raster
