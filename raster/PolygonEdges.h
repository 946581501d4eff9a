#pragma once

// Private to raster/: the polygon fill's edges (PolygonFill.cpp), and the room a surface keeps
// for them between polygons.

#include "raster/IndexRange.h"
#include "raster/RasterMath.h"
#include "raster/Surface.h"

#include <cstddef>
#include <vector>

namespace raster {

// A non-horizontal polygon edge while the fill scans down the rows it crosses.
struct PolygonEdge {
    CeilStepper crossing; // ceil of its crossing with the current row
    IndexRange rows;      // those it crosses inside the image
};

// Kept from one polygon to the next, so that once a surface has filled its largest polygon,
// filling another allocates nothing: a frame fills a few every tick.
struct Surface::FillScratch {
    std::vector<std::size_t> rowStart; // where each row's edges begin
    std::vector<PolygonEdge> edges;    // by first row
};

} // namespace raster
