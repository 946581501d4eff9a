#include "animation/AnimationState.h"
#include "scene/SceneGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

struct RunCase {
    const char* Name;
    int CornerCount;
    int SizeValue;
    double Speed;
    int Width;
};

std::ostream& operator<<(std::ostream& out, const RunCase& c)
{
    return out << c.CornerCount << " corners, size " << c.SizeValue << ", speed " << c.Speed << ", width " << c.Width;
}

class TickAndWrap : public testing::TestWithParam<RunCase> {};

// The cart the running form keeps between ticks stands between the wrap-around's landing point
// and the threshold, and is drawn at most one tick further. After a wrap-around the cart always
// stands at the landing point, so the run from the start to the first wrap-around and one whole
// round after it hold every position the cart will ever take.
TEST_P(TickAndWrap, CartStaysBetweenTheLandingPointAndOneTickPastTheThreshold)
{
    const RunCase& c = GetParam();
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(c.CornerCount, c.SizeValue);
    const double landing = -geometry.Wheelbase - 40.0;
    // The cart stays while its right axle's column, a whole pixel, is within width + wheelbase
    // + 60 of the left edge; in a drawing area narrower than the start position it stands at
    // the start until the first tick.
    const double highestKept = std::max(c.Width + 60.0 + 0.5, animation::StartPosition);
    // Ticks enough for two crossings of the whole way at this speed.
    const int tickLimit = static_cast<int>(2 * (c.Width + 2 * geometry.Wheelbase + 200) / c.Speed);

    double cartX = animation::StartPosition;
    double highest = cartX;
    int wrapArounds = 0;
    for (int tick = 0; wrapArounds < 2; ++tick) {
        ASSERT_LT(tick, tickLimit) << "the cart never came back";
        const double drawn = animation::Tick(cartX, c.Speed);
        ASSERT_LE(drawn, highestKept + c.Speed);
        cartX = animation::WrapAround(drawn, geometry, c.Width);
        if (cartX != drawn) {
            ASSERT_EQ(cartX, landing);
            ++wrapArounds;
        }
        ASSERT_GE(cartX, landing);
        ASSERT_LE(cartX, highestKept);
        highest = std::max(highest, cartX);
    }
    // Nor does it go back early: it crossed the whole drawing area.
    EXPECT_GT(highest, highestKept - 1.0 - c.Speed);
}

INSTANTIATE_TEST_SUITE_P(Runs, TickAndWrap, testing::Values(
    RunCase{"Fastest", 4, 25, 5.0, 1006},
    RunCase{"Slowest", 4, 25, 0.1, 1006},
    RunCase{"LongestWheelbase", 3, 60, 5.0, 1006},
    RunCase{"ShortestWheelbase", 16, 10, 2.0, 1006},
    RunCase{"OnePixelWide", 4, 25, 5.0, 1},
    RunCase{"WideAndUneven", 5, 30, 3.7, 3000}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.Name); });

} // namespace
