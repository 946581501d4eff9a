// Rectangles of pixels and ranges of indices: their sizes, unions, intersections and
// containment, with empty ones and corners at the limits of their integers.

#include "raster/IndexRange.h"
#include "raster/PixelPoint.h"
#include "tests/support/PixelPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace raster {
namespace {

// Runs tables of cases through PixelRect and IndexRange, comparing every result with values
// written out by hand. Each table row is a local Case whose Name, where it has one, goes into
// SCOPED_TRACE, so a failure tells which row it came from. The union and intersection rows of both
// types pass through one template helper, which tries both argument orders. The checks are EXPECT
// ones, so a failing row does not stop the rows after it.
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// The operations serve constant expressions too.
static_assert(Intersection(PixelRect{0, 0, 4, 4}, PixelRect{2, 2, 6, 6}) == PixelRect{2, 2, 4, 4});
// The union of two ranges is one range, so it also takes in 2, 3 and 4, which lie in neither.
static_assert(Union(IndexRange{0, 2}, IndexRange{5, 9}) == IndexRange{0, 9});

// Both operations give the same whichever side comes first.
template <typename Set>
void ExpectUnionAndIntersection(const Set& a, const Set& b, const Set& united, const Set& shared)
{
    EXPECT_EQ(Union(a, b), united);
    EXPECT_EQ(Union(b, a), united);
    // Compared with ==, so an empty intersection has to equal the {} that the tables give for it.
    EXPECT_EQ(Intersection(a, b), shared);
    EXPECT_EQ(Intersection(b, a), shared);
}

TEST(PixelRect, SizeAndEmptiness)
{
    struct Case {
        const char* Name;
        PixelRect Rect;
        // Signed and 64 bits wide: swapped corners give 3 - 9 = -6, and the whole plane gives 2^32
        // - 1, which a 32-bit integer cannot hold.
        std::int64_t Width, Height;
        // True as soon as one side is zero or negative, even if the other is not: {3, 3, 3, 9} has
        // 6 rows but no column.
        bool Empty;
    };
    const Case cases[] = {
        {"a box", {2, 3, 12, 8}, 10, 5, false},
        {"one pixel", {-4, -4, -3, -3}, 1, 1, false},
        {"no columns", {3, 3, 3, 9}, 0, 6, true},
        {"no rows", {0, 5, 7, 5}, 7, 0, true},
        {"corners swapped", {9, 9, 3, 3}, -6, -6, true},
        {"the whole 32-bit plane, wider than 32 bits hold", {Min32, Min32, Max32, Max32}, 4294967295, 4294967295, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Rect.Width(), c.Width);
        EXPECT_EQ(c.Rect.Height(), c.Height);
        EXPECT_EQ(c.Rect.Empty(), c.Empty);
    }
}

TEST(PixelRect, HoldsThePixelsOfItsHalfOpenRanges)
{
    // Columns 2 to 5 and rows 3 to 7. The cases take the first and last pixel, then one step past
    // each of the four sides.
    const PixelRect box{2, 3, 6, 8};
    struct Case {
        PixelPoint Point;
        bool Inside;
    };
    const Case cases[] = {
        {{2, 3}, true}, {{5, 7}, true}, {{6, 7}, false}, {{5, 8}, false}, {{1, 3}, false}, {{2, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.Contains(c.Point), c.Inside) << c.Point;
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_FALSE((PixelRect{2, 3, 2, 8}.Contains(PixelPoint{2, 3}))) << "an empty box holds no pixel";
}

// Each case from both sides: both operations are symmetric, the union holds both and the
// intersection lies in both.
TEST(PixelRect, UnionIntersectionAndContainment)
{
    struct Case {
        const char* Name;
        PixelRect A, B;
        // Empty operands are left out of the union: plain minima and maxima of {0, 0, 4, 4} and
        // {50, 50, 50, 60} would give {0, 0, 50, 60}, not the expected {0, 0, 4, 4}.
        PixelRect Union, Intersection;
        // True for an empty B wherever it lies, since it has no pixel that A could miss.
        bool AHoldsB;
    };
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 20}, {0, 0, 15, 20}, {5, 5, 10, 10}, false},
        {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}, true},
        {"equal", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {"inside, sharing an edge", {0, 0, 10, 10}, {0, 4, 10, 10}, {0, 0, 10, 10}, {0, 4, 10, 10}, true},
        {"touching edges share no pixel", {0, 0, 5, 5}, {5, 0, 10, 5}, {0, 0, 10, 5}, {}, false},
        {"apart: the union takes the pixels between", {0, 0, 2, 2}, {10, 10, 12, 12}, {0, 0, 12, 12}, {}, false},
        {"crossing, neither holding the other", {0, 4, 20, 6}, {8, 0, 10, 30}, {0, 0, 20, 30}, {8, 4, 10, 6}, false},
        {"negative coordinates", {-10, -5, 3, 2}, {-20, 0, 0, 10}, {-20, -5, 3, 10}, {-10, 0, 0, 2}, false},
        {"an empty one far away adds nothing", {0, 0, 4, 4}, {50, 50, 50, 60}, {0, 0, 4, 4}, {}, true},
        {"swapped corners are empty too", {0, 0, 4, 4}, {3, 3, 1, 1}, {0, 0, 4, 4}, {}, true},
        {"at the 32-bit limits", {Min32, Min32, Max32, Max32}, {Max32 - 1, 0, Max32, Max32}, {Min32, Min32, Max32, Max32},
         {Max32 - 1, 0, Max32, Max32}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectUnionAndIntersection(c.A, c.B, c.Union, c.Intersection);
        EXPECT_EQ(c.A.Contains(c.B), c.AHoldsB);
        EXPECT_TRUE(c.Union.Contains(c.A) && c.Union.Contains(c.B));
        // Where B is empty, this also requires an empty rectangle to contain the empty
        // intersection.
        EXPECT_TRUE(c.A.Contains(c.Intersection) && c.B.Contains(c.Intersection));
    }
}

TEST(IndexRange, UnionAndIntersection)
{
    // Needs 64-bit ends. The length of {-Far, Far} would be 2^63, one more than a signed 64-bit
    // integer holds.
    constexpr std::int64_t Far = std::int64_t{1} << 62;
    struct Case {
        const char* Name;
        IndexRange A, B;
        IndexRange Union, Intersection;
    };
    const Case cases[] = {
        {"overlapping", {0, 10}, {5, 20}, {0, 20}, {5, 10}},
        {"one inside the other", {-3, 30}, {4, 5}, {-3, 30}, {4, 5}},
        {"touching ends share no index", {0, 5}, {5, 9}, {0, 9}, {}},
        {"apart", {0, 1}, {7, 8}, {0, 8}, {}},
        {"an empty one adds nothing", {2, 6}, {40, 40}, {2, 6}, {}},
        {"ends swapped are empty too", {2, 6}, {5, 3}, {2, 6}, {}},
        {"unbounded against a row range", {-Far, Far}, {0, 497}, {-Far, Far}, {0, 497}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectUnionAndIntersection(c.A, c.B, c.Union, c.Intersection);
    }
}

} // namespace
} // namespace raster
