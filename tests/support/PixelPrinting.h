#pragma once

// How pixel points, boxes and index ranges read in test failure messages.

#include "raster/IndexRange.h"
#include "raster/PixelPoint.h"

#include <ostream>

namespace raster {

inline std::ostream& operator<<(std::ostream& os, const PixelPoint& p)
{
    return os << '(' << p.X << ", " << p.Y << ')';
}

inline std::ostream& operator<<(std::ostream& os, const PixelRect& r)
{
    return os << '(' << r.X1 << ", " << r.Y1 << ", " << r.X2 << ", " << r.Y2 << ')';
}

inline std::ostream& operator<<(std::ostream& os, const IndexRange& r)
{
    return os << '[' << r.First << ", " << r.End << ')';
}

} // namespace raster
