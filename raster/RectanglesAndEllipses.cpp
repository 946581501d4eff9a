// The shapes of a box (columns x1..x2-1, rows y1..y2-1): rectangles, and ellipses by their
// outline's quadrant, row by row, so that a huge box costs only the rows inside the clip.

#include "raster/Surface.h"

#include "check/Check.h"
#include "raster/RasterMath.h"
#include "raster/SurfacePixels.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace raster {

namespace {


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
// of where region 1 ended. All tests are exact in Unsigned: UInt128 for a, b < 2^32, and
// std::uint64_t for a, b < 2^15 (SmallAxes), where every product stays below 2^62.
template <typename Unsigned>
class EllipseQuadrant {
public:
    EllipseQuadrant(std::int64_t a, std::int64_t b)
        : m_a(a)
        , m_b(b)
        , m_xMin(a & 1)
        , m_yMin(b & 1)
    {
        constexpr int axisBits = std::is_same_v<Unsigned, UInt128> ? 32 : 15;
        KANTROLLBAHN_CHECK(a >= 1 && b >= 1 && a >> axisBits == 0 && b >> axisBits == 0);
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
    Unsigned A2() const { return Unsigned(m_a) * m_a; }
    Unsigned B2() const { return Unsigned(m_b) * m_b; }
    // a^2 (b^2 - y^2) and b^2 (a^2 - x^2), for |y| <= b and |x| <= a.
    Unsigned A2TimesB2Minus(std::int64_t y) const { return A2() * Unsigned(m_b - y) * Unsigned(m_b + y); }
    Unsigned B2TimesA2Minus(std::int64_t x) const { return B2() * Unsigned(m_a - x) * Unsigned(m_a + x); }

    // The smallest t >= 0 with d t^2 >= m, and the largest t with d t^2 < m (m > 0).
    static std::int64_t SmallestRootAtLeast(Unsigned m, Unsigned d)
    {
        const std::uint64_t u = FloorRoot(m, d);
        return static_cast<std::int64_t>(d * u * u == m ? u : u + 1);
    }
    static std::int64_t LargestRootBelow(Unsigned m, Unsigned d)
    {
        const std::uint64_t u = FloorRoot(m, d);
        return static_cast<std::int64_t>(u) - (d * u * u == m ? 1 : 0);
    }

    // v moved up or down to the parity of `like`.
    static std::int64_t UpToParity(std::int64_t v, std::int64_t like) { return v + ((v ^ like) & 1); }
    static std::int64_t DownToParity(std::int64_t v, std::int64_t like) { return v - ((v ^ like) & 1); }

    bool StaysInRegion1(std::int64_t x, std::int64_t y) const
    {
        return x < m_a && y > m_yMin && B2() * Unsigned(x) < A2() * Unsigned(y);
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
        const std::int64_t t = static_cast<std::int64_t>(FloorRoot(A2TimesB2Minus(y), B2()));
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
    // Doubled offset X from the centre is column left + (a + X) / 2; likewise for rows.
    const std::int64_t lastRow = std::min<std::int64_t>(top + b, m_clipBottom);
    const auto fill = [&](const auto& quadrant) {
        for (std::int64_t y = std::max<std::int64_t>(top, m_clipTop); y <= lastRow; ++y) {
            const auto [lo, hi] = quadrant.Row(std::abs(2 * (y - top) - b));
            BrushSpan(y, left + (a - lo) / 2 + 1, left + (a + lo) / 2 - 1);
            PenSpan(y, left + (a - hi) / 2, left + (a - lo) / 2);
            PenSpan(y, left + (a + lo) / 2, left + (a + hi) / 2);
        }
    };
    constexpr std::int64_t SmallAxes = std::int64_t{1} << 15;
    if (a < SmallAxes && b < SmallAxes)
        fill(EllipseQuadrant<std::uint64_t>(a, b));
    else
        fill(EllipseQuadrant<UInt128>(a, b));
}

} // namespace raster
