// Polygons: the even-odd fill by an active edge list, then the closed outline by the line rule.

#include "raster/Surface.h"

#include "raster/PolygonEdges.h"
#include "raster/RasterMath.h"
#include "raster/SurfacePixels.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace raster {

namespace {

// The rows [min(ya, yb), max(ya, yb)) of the edge a-b that lie inside `within`; empty when it
// crosses no such row, as a horizontal edge never does.
IndexRange RowsCrossed(PixelPoint a, PixelPoint b, const IndexRange& within)
{
    if (a.Y == b.Y) // the quick way out for most segments of a road
        return {};
    const auto [upper, lower] = std::minmax(a.Y, b.Y);
    return Intersection({upper, lower}, within);
}

// The crossings of the edge a-b (a above b) with the rows from `first` on, in Int.
template <typename Int>
CeilStepper Crossings(PixelPoint a, PixelPoint b, std::int64_t first)
{
    const Int dx = Int{b.X} - a.X;
    const Int dy = Int{b.Y} - a.Y;
    return CeilStepper(CeilOfLinear<Int>{Int{a.X} * dy - Int{a.Y} * dx, dx, dy}, first);
}

// The edge a-b over the rows it crosses. Its crossing with row y is a.X + (y - a.Y) dx / dy,
// and a pixel x of the row lies right of it when x >= ceil(crossing).
PolygonEdge MakeEdge(PixelPoint a, PixelPoint b, const IndexRange& rows)
{
    if (a.Y > b.Y)
        std::swap(a, b);
    if (std::int64_t{b.Y} - a.Y == 1) // one row, crossed at its upper end: most edges of a road
        return PolygonEdge{CeilStepper::Constant(a.X), rows};
    // The rows lie between the ends' rows, so small ends make every value small.
    const bool small = FitsSmall(a.X) && FitsSmall(a.Y) && FitsSmall(b.X) && FitsSmall(b.Y);
    return PolygonEdge{small ? Crossings<std::int64_t>(a, b, rows.First) : Crossings<Int128>(a, b, rows.First), rows};
}

// Calls f(a, b) for each edge of the closed outline through the points, the closing one first.
template <typename F>
void ForEachEdge(std::span<const PixelPoint> points, F f)
{
    for (std::size_t i = 0, previous = points.size() - 1; i < points.size(); previous = i++)
        f(points[previous], points[i]);
}

// The polygon's edges over the rows `within` into `edges`, by first row, and those entering on
// one row in crossing order, so that the insertion sort below moves each past few others: a road
// enters hundreds of one-row edges on one row. Counted into place by row, in the polygon's order,
// which along a road already is the crossing order. Kept out of FillPolygon: inlined there, it
// costs the frame about one per cent more instructions.
[[gnu::noinline]] void EdgesByFirstRow(std::span<const PixelPoint> points, const IndexRange& within,
                                      std::vector<std::size_t>& rowStart, std::vector<PolygonEdge>& edges)
{
    edges.clear();
    if (points.empty())
        return;
    // Only the rows of the polygon's own height are counted: a wheel has a few dozen.
    const auto [highest, lowest] = std::minmax_element(points.begin(), points.end(), [](PixelPoint a, PixelPoint b) { return a.Y < b.Y; });
    const IndexRange counted = Intersection(within, {highest->Y, lowest->Y});
    if (counted.Empty())
        return;
    // Where row r's edges begin, for r = First..End; every first row lies in the counted rows.
    rowStart.assign(static_cast<std::size_t>(counted.End - counted.First) + 1, 0);
    const auto index = [top = counted.First](const IndexRange& rows) { return static_cast<std::size_t>(rows.First - top); };
    ForEachEdge(points, [&](PixelPoint a, PixelPoint b) {
        if (const IndexRange rows = RowsCrossed(a, b, counted); !rows.Empty())
            ++rowStart[index(rows) + 1];
    });
    std::partial_sum(rowStart.begin(), rowStart.end(), rowStart.begin());
    edges.resize(rowStart.back());
    ForEachEdge(points, [&](PixelPoint a, PixelPoint b) {
        if (const IndexRange rows = RowsCrossed(a, b, counted); !rows.Empty())
            edges[rowStart[index(rows)]++] = MakeEdge(a, b, rows);
    });

    const auto byCrossing = [](const PolygonEdge& l, const PolygonEdge& r) { return l.crossing.Value() < r.crossing.Value(); };
    for (auto row = edges.begin(); row != edges.end();) {
        const auto rowEnd = std::find_if(row, edges.end(), [&](const PolygonEdge& e) { return e.rows.First != row->rows.First; });
        // A closed outline may come back to a row it left: two sorted runs, merged in one pass.
        const auto secondRun = std::is_sorted_until(row, rowEnd, byCrossing);
        if (std::is_sorted(secondRun, rowEnd, byCrossing))
            std::inplace_merge(row, secondRun, rowEnd, byCrossing);
        else
            std::sort(row, rowEnd, byCrossing);
        row = rowEnd;
    }
}

// Insertion sort by crossing: from row to row the order changes only where edges cross. An edge
// already in place is not copied: on most rows none moves, and an edge is seven words.
void SortByCrossing(PolygonEdge* edges, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i) {
        if (edges[i - 1].crossing.Value() <= edges[i].crossing.Value())
            continue;
        const PolygonEdge e = edges[i];
        std::size_t j = i;
        for (; j > 0 && edges[j - 1].crossing.Value() > e.crossing.Value(); --j)
            edges[j] = edges[j - 1];
        edges[j] = e;
    }
}

} // namespace

// Even-odd fill: on each row inside the image, the crossings of the edges whose half-open
// row span contains it, sorted and paired (xl, xr), cover ceil(xl) <= x < ceil(xr). Edges
// sorted by their first row enter an active list, which is kept at the front of the same
// array: [0, active) cross the current row, [next, size) are still to come.
void Surface::FillPolygon(std::span<const PixelPoint> points)
{
    if (!m_fillScratch)
        m_fillScratch = std::make_unique<FillScratch>();
    std::vector<PolygonEdge>& edges = m_fillScratch->edges;
    EdgesByFirstRow(points, {m_clipTop, std::int64_t{m_clipBottom} + 1}, m_fillScratch->rowStart, edges);

    std::size_t active = 0;
    std::size_t next = 0;
    std::int64_t y = 0;
    while (active > 0 || next < edges.size()) {
        if (active == 0)
            y = edges[next].rows.First; // skip rows that no edge crosses
        // Edges are moved only to close a gap: until an edge ends, each stays where it is.
        for (; next < edges.size() && edges[next].rows.First == y; ++next, ++active)
            if (active != next)
                edges[active] = edges[next];
        SortByCrossing(edges.data(), active);
        for (std::size_t k = 0; k + 1 < active; k += 2)
            BrushSpan(y, edges[k].crossing.Value(), edges[k + 1].crossing.Value() - 1);
        std::size_t kept = 0;
        for (std::size_t k = 0; k < active; ++k) {
            if (edges[k].rows.End == y + 1)
                continue;
            edges[k].crossing.Next();
            if (kept != k)
                edges[kept] = edges[k];
            ++kept;
        }
        active = kept;
        ++y;
    }
}

void Surface::Polygon(std::span<const PixelPoint> points)
{
    FillPolygon(points);
    ForEachEdge(points, [this](PixelPoint a, PixelPoint b) { DrawLine(a, b); });
}

} // namespace raster
