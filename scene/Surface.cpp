#include "Surface.h"

#include "Check.h"
#include "RasterMath.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

// Coordinates are widened to 64 bits on entry, so that differences of 32-bit values cannot
// overflow; products of differences, which need up to 66 bits, are formed in 128 bits
// (RasterMath.h). Every shape is clipped to the clip rectangle before any pixel is walked.

namespace scene {

namespace {

using raster::Int128;
using raster::UInt128;

// ---- Polygon fill ----------------------------------------------------------------------

// A non-horizontal polygon edge while the fill scans down the rows it crosses.
struct Edge {
    raster::CeilStepper crossing; // ceil of its crossing with the current row
    std::int64_t firstRow;        // rows firstRow..endRow-1: those it crosses inside the image
    std::int64_t endRow;
};

// Rows First..End-1.
struct RowSpan {
    std::int64_t First;
    std::int64_t End;
};

// The rows [min(ya, yb), max(ya, yb)) of the edge a-b that lie inside top..end-1; nothing when
// it crosses no such row, as a horizontal edge never does.
std::optional<RowSpan> RowsCrossed(PixelPoint a, PixelPoint b, std::int64_t top, std::int64_t end)
{
    if (a.Y == b.Y) // the quick way out for most segments of a road
        return std::nullopt;
    const auto [upper, lower] = std::minmax(a.Y, b.Y);
    const RowSpan rows{std::max<std::int64_t>(upper, top), std::min<std::int64_t>(lower, end)};
    if (rows.First >= rows.End)
        return std::nullopt;
    return rows;
}

// The edge a-b over the rows it crosses. Its crossing with row y is a.X + (y - a.Y) dx / dy,
// and a pixel x of the row lies right of it when x >= ceil(crossing).
Edge MakeEdge(PixelPoint a, PixelPoint b, const RowSpan& rows)
{
    if (a.Y > b.Y)
        std::swap(a, b);
    if (std::int64_t{b.Y} - a.Y == 1) // one row, crossed at its upper end: most edges of a road
        return Edge{raster::CeilStepper::Constant(a.X), rows.First, rows.End};
    const Int128 dx = Int128{b.X} - a.X;
    const Int128 dy = Int128{b.Y} - a.Y;
    const raster::CeilOfLinear crossing{Int128{a.X} * dy - Int128{a.Y} * dx, dx, dy};
    return Edge{raster::CeilStepper(crossing, rows.First), rows.First, rows.End};
}

// Calls f(a, b) for each edge of the closed outline through the points, the closing one first.
template <typename F>
void ForEachEdge(std::span<const PixelPoint> points, F f)
{
    for (std::size_t i = 0, previous = points.size() - 1; i < points.size(); previous = i++)
        f(points[previous], points[i]);
}

// The polygon's edges over rows top..end-1, by first row, and those entering on one row in
// crossing order, so that the insertion sort below moves each past few others: a road enters
// hundreds of one-row edges on one row. Counted into place by row, in the polygon's order,
// which along a road already is the crossing order.
std::vector<Edge> EdgesByFirstRow(std::span<const PixelPoint> points, std::int64_t top, std::int64_t end)
{
    if (points.empty())
        return {};
    // Only the rows of the polygon's own height are counted: a wheel has a few dozen.
    const auto [highest, lowest] = std::minmax_element(points.begin(), points.end(), [](PixelPoint a, PixelPoint b) { return a.Y < b.Y; });
    top = std::max<std::int64_t>(top, highest->Y);
    end = std::min<std::int64_t>(end, lowest->Y);
    if (top >= end)
        return {};
    // Where row r's edges begin, for r = top..end; every first row lies in top..end-1.
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(end - top) + 1, 0);
    const auto index = [top](const RowSpan& rows) { return static_cast<std::size_t>(rows.First - top); };
    ForEachEdge(points, [&](PixelPoint a, PixelPoint b) {
        if (const auto rows = RowsCrossed(a, b, top, end))
            ++rowStart[index(*rows) + 1];
    });
    std::partial_sum(rowStart.begin(), rowStart.end(), rowStart.begin());
    std::vector<Edge> edges(rowStart.back());
    ForEachEdge(points, [&](PixelPoint a, PixelPoint b) {
        if (const auto rows = RowsCrossed(a, b, top, end))
            edges[rowStart[index(*rows)]++] = MakeEdge(a, b, *rows);
    });

    const auto byCrossing = [](const Edge& l, const Edge& r) { return l.crossing.Value() < r.crossing.Value(); };
    for (auto row = edges.begin(); row != edges.end();) {
        const auto rowEnd = std::find_if(row, edges.end(), [&](const Edge& e) { return e.firstRow != row->firstRow; });
        // A closed outline may come back to a row it left: two sorted runs, merged in one pass.
        const auto secondRun = std::is_sorted_until(row, rowEnd, byCrossing);
        if (std::is_sorted(secondRun, rowEnd, byCrossing))
            std::inplace_merge(row, secondRun, rowEnd, byCrossing);
        else
            std::sort(row, rowEnd, byCrossing);
        row = rowEnd;
    }
    return edges;
}

// Insertion sort by crossing: from row to row the order changes only where edges cross.
void SortByCrossing(Edge* edges, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i) {
        const Edge e = edges[i];
        std::size_t j = i;
        for (; j > 0 && edges[j - 1].crossing.Value() > e.crossing.Value(); --j)
            edges[j] = edges[j - 1];
        edges[j] = e;
    }
}

// ---- Ellipse ---------------------------------------------------------------------------

// One quadrant of an ellipse's outline, in doubled coordinates from the box's centre, so that
// even and odd box sizes are alike: semi-axes a = width - 1 and b = height - 1 (both >= 1),
// points (X, Y) with X - a and Y - b even, neighbouring pixels 2 apart. With
// F(X, Y) = b^2 X^2 + a^2 Y^2 - a^2 b^2 the outline is the 8-connected path of the integer
// midpoint algorithm:
//   start at (a mod 2, b);
//   region 1, while X < a, Y > b mod 2 and b^2 X < a^2 Y: X += 2, and also Y -= 2 when
//     F(X + 2, Y - 1) >= 0 (the midpoint below the next column is not inside);
//   region 2, while Y > b mod 2: Y -= 2, and also X += 2 when F(X + 1, Y - 2) <= 0;
//   then along the last row out to X = a.
// Row() gives that path's pixels on any one row directly, so that a huge box costs only the
// rows inside the image: every point of region 1 before its last is the column's nearest
// row Y1(X) (a midpoint tie going down), the last is at most one row below the one before,
// and region 2 gives each row its nearest column X2(Y) (a tie going right), but never left
// of where region 1 ended. All tests are exact in 128 bits: a, b < 2^32.
class EllipseQuadrant {
public:
    EllipseQuadrant(std::int64_t a, std::int64_t b)
        : m_a(a)
        , m_b(b)
        , m_xMin(a & 1)
        , m_yMin(b & 1)
    {
        KANTROLLBAHN_CHECK(a >= 1 && b >= 1 && a >> 32 == 0 && b >> 32 == 0);
        // Region 1 ends at the first column where its condition fails, found by bisection:
        // the condition only weakens from column to column.
        std::int64_t low = 0;
        std::int64_t high = (m_a - m_xMin) / 2;
        while (low < high) {
            const std::int64_t mid = (low + high) / 2;
            const std::int64_t x = m_xMin + 2 * mid;
            if (StaysInRegion1(x, Region1Row(x)))
                low = mid + 1;
            else
                high = mid;
        }
        m_xEnd = m_xMin + 2 * low;
        m_yEnd = m_xEnd == m_xMin ? m_b : std::max(Y1(m_xEnd), Region1Row(m_xEnd - 2) - 2);
    }

    // The path's columns lo..hi on quadrant row y (y - b even, 0 <= y <= b).
    std::pair<std::int64_t, std::int64_t> Row(std::int64_t y) const
    {
        KANTROLLBAHN_CHECK(y >= 0 && y <= m_b && ((y ^ m_b) & 1) == 0);
        if (y > m_yEnd) // region 1: the columns whose nearest row is y
            return {FirstColumnAtOrBelow(y), std::min(LastColumnAtOrAbove(y), m_xEnd - 2)};
        if (y == m_yEnd)
            return {std::min(FirstColumnAtOrBelow(y), m_xEnd), y == m_yMin ? m_a : m_xEnd};
        const std::int64_t x = std::max(m_xEnd, X2(y));
        return {x, y == m_yMin ? m_a : x};
    }

private:
    UInt128 A2() const { return UInt128(m_a) * m_a; }
    UInt128 B2() const { return UInt128(m_b) * m_b; }
    // a^2 (b^2 - y^2) and b^2 (a^2 - x^2), for |y| <= b and |x| <= a.
    UInt128 A2TimesB2Minus(std::int64_t y) const { return A2() * UInt128(m_b - y) * UInt128(m_b + y); }
    UInt128 B2TimesA2Minus(std::int64_t x) const { return B2() * UInt128(m_a - x) * UInt128(m_a + x); }

    // The smallest t >= 0 with d t^2 >= m, and the largest t with d t^2 < m (m > 0).
    static std::int64_t SmallestRootAtLeast(UInt128 m, UInt128 d)
    {
        const std::uint64_t u = raster::FloorRoot(m, d);
        return static_cast<std::int64_t>(d * u * u == m ? u : u + 1);
    }
    static std::int64_t LargestRootBelow(UInt128 m, UInt128 d)
    {
        const std::uint64_t u = raster::FloorRoot(m, d);
        return static_cast<std::int64_t>(u) - (d * u * u == m ? 1 : 0);
    }

    // v moved up or down to the parity of `like`.
    static std::int64_t UpToParity(std::int64_t v, std::int64_t like) { return v + ((v ^ like) & 1); }
    static std::int64_t DownToParity(std::int64_t v, std::int64_t like) { return v - ((v ^ like) & 1); }

    bool StaysInRegion1(std::int64_t x, std::int64_t y) const
    {
        return x < m_a && y > m_yMin && B2() * UInt128(x) < A2() * UInt128(y);
    }

    // The row of region 1's point in column x (before its last point).
    std::int64_t Region1Row(std::int64_t x) const { return x == m_xMin ? m_b : Y1(x); }

    // The smallest row y with F(x, y + 1) >= 0: the row nearest the curve in column x.
    std::int64_t Y1(std::int64_t x) const
    {
        const std::int64_t t = SmallestRootAtLeast(B2TimesA2Minus(x), A2()); // y + 1 >= t
        return std::max(UpToParity(t - 1, m_b), m_yMin);
    }

    // The first column whose nearest row is y or below: F(x, y + 1) >= 0.
    std::int64_t FirstColumnAtOrBelow(std::int64_t y) const
    {
        if (y + 1 >= m_b)
            return m_xMin;
        return std::max(UpToParity(SmallestRootAtLeast(A2TimesB2Minus(y + 1), B2()), m_a), m_xMin);
    }

    // The last column whose nearest row is y or above: F(x, y - 1) < 0 (y > b mod 2).
    std::int64_t LastColumnAtOrAbove(std::int64_t y) const
    {
        return DownToParity(LargestRootBelow(A2TimesB2Minus(y - 1), B2()), m_a);
    }

    // The column nearest the curve in row y: the last x with F(x - 1, y) <= 0.
    std::int64_t X2(std::int64_t y) const
    {
        const std::int64_t t = static_cast<std::int64_t>(raster::FloorRoot(A2TimesB2Minus(y), B2()));
        return std::max(DownToParity(t + 1, m_a), m_xMin);
    }

    std::int64_t m_a;
    std::int64_t m_b;
    std::int64_t m_xMin;
    std::int64_t m_yMin;
    std::int64_t m_xEnd = 0; // the last point of region 1
    std::int64_t m_yEnd = 0;
};

} // namespace

Surface::Surface(std::uint32_t* pixels, int width, int height, int stride)
    : m_pixels(pixels)
    , m_width(width)
    , m_height(height)
    , m_stride(stride)
    , m_clipRight(width - 1)
    , m_clipBottom(height - 1)
{
    KANTROLLBAHN_CHECK(width >= 0 && height >= 0 && (height <= 1 || stride >= width));
}

void Surface::SetClip(const PixelRect& clip)
{
    m_clipLeft = std::max(clip.X1, 0);
    m_clipTop = std::max(clip.Y1, 0);
    m_clipRight = std::min(clip.X2, m_width) - 1;
    m_clipBottom = std::min(clip.Y2, m_height) - 1;
}

void Surface::Fill(std::uint32_t bgr)
{
    const std::uint32_t pixel = PixelFromColor(bgr);
    for (std::int64_t y = m_clipTop; y <= m_clipBottom && m_clipLeft <= m_clipRight; ++y)
        std::fill(Row(y) + m_clipLeft, Row(y) + m_clipRight + 1, pixel);
}

void Surface::SetPenColor(std::uint32_t bgr)
{
    m_pen = PixelFromColor(bgr);
}

void Surface::SetBrushColor(std::uint32_t bgr)
{
    m_brush = PixelFromColor(bgr);
}

void Surface::SetBrushStyle(BrushStyle style)
{
    m_brushStyle = style;
}

// ---- Pixels ----------------------------------------------------------------------------

std::uint32_t* Surface::Row(std::int64_t y) const
{
    return m_pixels + y * m_stride;
}

void Surface::PenPixel(std::int64_t x, std::int64_t y)
{
    KANTROLLBAHN_CHECK(x >= m_clipLeft && x <= m_clipRight && y >= m_clipTop && y <= m_clipBottom);
    Row(y)[x] = m_pen;
}

void Surface::PenPixelIfInside(std::int64_t x, std::int64_t y)
{
    if (x >= m_clipLeft && x <= m_clipRight && y >= m_clipTop && y <= m_clipBottom)
        PenPixel(x, y);
}

void Surface::PenSpan(std::int64_t y, std::int64_t x1, std::int64_t x2)
{
    x1 = std::max<std::int64_t>(x1, m_clipLeft);
    x2 = std::min<std::int64_t>(x2, m_clipRight);
    if (y < m_clipTop || y > m_clipBottom || x1 > x2)
        return;
    std::fill_n(Row(y) + x1, x2 - x1 + 1, m_pen);
}

void Surface::BrushSpan(std::int64_t y, std::int64_t x1, std::int64_t x2)
{
    x1 = std::max<std::int64_t>(x1, m_clipLeft);
    x2 = std::min<std::int64_t>(x2, m_clipRight);
    if (y < m_clipTop || y > m_clipBottom || x1 > x2)
        return;
    std::uint32_t* row = Row(y);
    if (m_brushStyle == BrushStyle::Solid) {
        std::fill_n(row + x1, x2 - x1 + 1, m_brush);
        return;
    }
    // Forward-diagonal hatch, anchored at the image's origin: only where (x - y) mod 8 = 0.
    for (std::int64_t x = x1 + raster::Mod8(y - x1); x <= x2; x += 8)
        row[x] = m_brush;
}

// ---- Primitives ------------------------------------------------------------------------

void Surface::MoveTo(std::int32_t x, std::int32_t y)
{
    m_current = {x, y};
}

void Surface::LineTo(std::int32_t x, std::int32_t y)
{
    DrawLine(m_current, {x, y});
    m_current = {x, y};
}

void Surface::Polyline(std::span<const PixelPoint> points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i]);
    if (!points.empty())
        m_current = points.back();
}

// Most segments of the road and the corner path cover one or two pixels, and are drawn here,
// inline, without the stepping set-up of DrawLongLine. Pixel 0 of every line is its start
// point; pixel 1 of a two-pixel line is the midpoint, its minor half step rounded toward minus
// infinity (the major coordinate moves by exactly 1, so it rounds alike).
void Surface::DrawLine(PixelPoint from, PixelPoint to)
{
    const std::int64_t dx = std::int64_t{to.X} - from.X;
    const std::int64_t dy = std::int64_t{to.Y} - from.Y;
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    if (n > 2) {
        DrawLongLine(from, to);
        return;
    }
    if (n >= 1)
        PenPixelIfInside(from.X, from.Y);
    if (n == 2)
        PenPixelIfInside(from.X + (dx >> 1), from.Y + (dy >> 1));
}

// Pixels i = 0..n-1 (the end point excluded): major coordinate start + i in the line's
// direction, minor coordinate by the line rule (raster::LineMinorOffset). n > 2 here.
void Surface::DrawLongLine(PixelPoint from, PixelPoint to)
{
    const std::int64_t dx = std::int64_t{to.X} - from.X;
    const std::int64_t dy = std::int64_t{to.Y} - from.Y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t n = xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t major0 = xMajor ? from.X : from.Y;
    const std::int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t majorLow = xMajor ? m_clipLeft : m_clipTop;
    const std::int64_t majorHigh = xMajor ? m_clipRight : m_clipBottom;
    const std::int64_t minor0 = xMajor ? from.Y : from.X;
    const std::int64_t d = xMajor ? dy : dx;
    const std::int64_t minorLow = xMajor ? m_clipTop : m_clipLeft;
    const std::int64_t minorHigh = xMajor ? m_clipBottom : m_clipRight;

    // Clip first: the pixels inside the clip are one range of i.
    std::int64_t first = std::max<std::int64_t>(0, step > 0 ? majorLow - major0 : major0 - majorHigh);
    std::int64_t last = std::min<std::int64_t>(n - 1, step > 0 ? majorHigh - major0 : major0 - majorLow);
    if (first > last)
        return;
    const std::int64_t minorEnd = minor0 + d;
    if (std::max(minor0, minorEnd) < minorLow || std::min(minor0, minorEnd) > minorHigh)
        return; // both ends on one side of the clip: so is every pixel between
    const raster::CeilOfLinear offset = raster::LineMinorOffset(d, n);
    if (minor0 < minorLow || minor0 > minorHigh || minorEnd < minorLow || minorEnd > minorHigh) {
        // (Otherwise both ends' minor coordinates are inside, and so are all between.)
        const raster::IndexRange minorInside = offset.Within(minorLow - minor0, minorHigh - minor0);
        first = std::max(first, minorInside.First);
        last = std::min(last, minorInside.Last);
        if (first > last)
            return;
    }

    raster::CeilStepper minor(offset, first);
    for (std::int64_t i = first; i <= last; ++i, minor.Next()) {
        const std::int64_t major = major0 + step * i;
        const std::int64_t other = minor0 + minor.Value();
        if (xMajor)
            PenPixel(major, other);
        else
            PenPixel(other, major);
    }
}

// Even-odd fill: on each row inside the image, the crossings of the edges whose half-open
// row span contains it, sorted and paired (xl, xr), cover ceil(xl) <= x < ceil(xr). Edges
// sorted by their first row enter an active list, which is kept at the front of the same
// array: [0, active) cross the current row, [next, size) are still to come.
void Surface::FillPolygon(std::span<const PixelPoint> points)
{
    std::vector<Edge> edges = EdgesByFirstRow(points, m_clipTop, m_clipBottom + 1);

    std::size_t active = 0;
    std::size_t next = 0;
    std::int64_t y = 0;
    while (active > 0 || next < edges.size()) {
        if (active == 0)
            y = edges[next].firstRow; // skip rows that no edge crosses
        while (next < edges.size() && edges[next].firstRow == y)
            edges[active++] = edges[next++];
        SortByCrossing(edges.data(), active);
        for (std::size_t k = 0; k + 1 < active; k += 2)
            BrushSpan(y, edges[k].crossing.Value(), edges[k + 1].crossing.Value() - 1);
        std::size_t kept = 0;
        for (std::size_t k = 0; k < active; ++k) {
            if (edges[k].endRow == y + 1)
                continue;
            edges[k].crossing.Next();
            edges[kept++] = edges[k];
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

// Columns x1..x2-1 and rows y1..y2-1: the pen on the outermost ones, the brush inside.
void Surface::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t right = std::int64_t{std::max(x1, x2)} - 1;
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t bottom = std::int64_t{std::max(y1, y2)} - 1;
    if (left > right || top > bottom || (left == right && top == bottom))
        return;
    const std::int64_t lastRow = std::min<std::int64_t>(bottom, m_clipBottom);
    for (std::int64_t y = std::max<std::int64_t>(top, m_clipTop); y <= lastRow; ++y) {
        if (y == top || y == bottom) {
            PenSpan(y, left, right);
            continue;
        }
        BrushSpan(y, left + 1, right - 1);
        PenSpan(y, left, left);
        PenSpan(y, right, right);
    }
}

// The ellipse inscribed in columns x1..x2-1 and rows y1..y2-1 (EllipseQuadrant mirrored to
// all four quadrants): on each row the brush fills the pixels between the outline's left and
// right pixels, then the pen draws the outline. Boxes less than 2 pixels wide or high draw
// nothing.
void Surface::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t width = std::int64_t{std::max(x1, x2)} - left;
    const std::int64_t height = std::int64_t{std::max(y1, y2)} - top;
    if (width < 2 || height < 2 || left > m_clipRight || left + width <= m_clipLeft)
        return;
    const std::int64_t a = width - 1;
    const std::int64_t b = height - 1;
    const EllipseQuadrant quadrant(a, b);
    // Doubled offset X from the centre is column left + (a + X) / 2; likewise for rows.
    const std::int64_t lastRow = std::min<std::int64_t>(top + b, m_clipBottom);
    for (std::int64_t y = std::max<std::int64_t>(top, m_clipTop); y <= lastRow; ++y) {
        const auto [lo, hi] = quadrant.Row(std::abs(2 * (y - top) - b));
        BrushSpan(y, left + (a - lo) / 2 + 1, left + (a + lo) / 2 - 1);
        PenSpan(y, left + (a - hi) / 2, left + (a - lo) / 2);
        PenSpan(y, left + (a + lo) / 2, left + (a + hi) / 2);
    }
}

} // namespace scene
