// Axis triad: the three axes in their colours, the tick crosses at whole
// units (truncated start, inclusive end), and the scenes too large for a
// 16-bit tick counter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "view_test_support.h"

using namespace view_test;

namespace {

class AxisTriad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fonts_available()) << "the shipped font file is missing";
        reset_everything();
    }
    void TearDown() override { reset_everything(); }

    // Scene extents set directly (after the window of lo..hi is set up).
    static void set_extents(double x_lo, double x_hi, double yz_half)
    {
        xws = x_lo;
        xwe = x_hi;
        yws = zws = -yz_half;
        ywe = zwe = yz_half;
    }
};

}  // namespace

// Extents of +-3.3 under the identity view: red x ticks at -3..3, yellow y
// ticks at -3..3, each a line 0.132 long across its axis; the z axis and all
// its ticks fall onto one small green cross at the centre.
TEST_F(AxisTriad, UnitTicksInTheirColoursUnderTheIdentityView)
{
    open_scene(-3.0f, 3.0f);
    redraw();
    const double half_tick = 0.066;
    for (int k = -3; k <= 3; k++) {
        if (k == 0)
            continue;
        EXPECT_TRUE(color_near(k, 0.045, 1, 1)) << "x tick " << k;
        EXPECT_TRUE(color_near(k, -0.045, 1, 1)) << "x tick " << k;
        EXPECT_TRUE(color_near(0.045, k, 3, 1)) << "y tick " << k;
        EXPECT_TRUE(color_near(-0.045, k, 3, 1)) << "y tick " << k;
        if (k < 3) {
            EXPECT_EQ(color_at(k + 0.5, 0.045), 0) << "between x ticks " << k;
            EXPECT_EQ(color_at(0.045, k + 0.5), 0) << "between y ticks " << k;
        }
    }
    EXPECT_EQ(color_at(2, 2.5 * half_tick), 0) << "x tick too long";
    EXPECT_EQ(color_at(2.5 * half_tick, 2), 0) << "y tick too long";
    EXPECT_TRUE(color_near(1.5, 0, 1, 1));
    EXPECT_TRUE(color_near(0, 1.5, 3, 1));
    EXPECT_TRUE(color_near(0.04, 0, 2, 1)) << "z ticks over the x axis at the centre";
    EXPECT_TRUE(color_near(0, 0.04, 2, 1)) << "z ticks over the y axis at the centre";
    EXPECT_FALSE(color_near(0.3, 0, 2, 1));
    EXPECT_EQ(gfx::_getcolor(), 2);
}

// Turned about x the z axis stands upright in green with its own ticks, and
// the axes keep their colours.
TEST_F(AxisTriad, ZAxisUprightWhenTurnedAboutX)
{
    open_scene(-3.0f, 3.0f);
    matrix4 rx;
    get_rotate_mat(-90, 1, rx);  // +z toward the viewer's +y
    draw_nec_xform("rx", rx);
    EXPECT_TRUE(color_near(0, 2.2, 2, 1));
    EXPECT_TRUE(color_near(0, -2.2, 2, 1));
    EXPECT_TRUE(color_near(0.045, 2, 2, 1)) << "z tick at 2";
    EXPECT_EQ(color_at(0.045, 2.5), 0);
    EXPECT_TRUE(color_near(2.2, 0, 1, 1));
}

// Truncation toward zero and the inclusive end: extents -3.7..2 tick at -3
// (not -4) through 2; extents of +-0.55 tick at the origin only.
TEST_F(AxisTriad, TicksFromTheTruncatedStartToTheInclusiveEnd)
{
    open_scene(-10.0f, 10.0f);  // window of +-11
    set_extents(-3.7, 2.0, 10.0);  // ticks 0.2 across
    draw_axis_3d();
    for (int k : {-3, -2, -1, 1, 2})  // at 0 the z ticks lie over the x tick
        EXPECT_TRUE(color_near(k, 0.12, 1, 1)) << "x tick " << k;
    EXPECT_EQ(color_at(-4, 0.12), 0) << "start rounded away from zero";
    EXPECT_EQ(color_at(3, 0.12), 0) << "past the end";
    EXPECT_EQ(color_at(-3.5, 0), 1) << "the axis itself reaches -3.7";
    EXPECT_EQ(color_at(2.5, 0), 0) << "the axis itself ends at 2";

    reset_everything();
    open_scene(-0.5f, 0.5f);  // +-0.55
    redraw();
    EXPECT_TRUE(color_near(0.0055, 0, 2, 1)) << "the cross at the origin";
    EXPECT_EQ(color_at(0.3, 0.006), 0);
}

// Beyond +-32767 units a 16-bit counter cannot count the ticks: they come
// every 10 (100, ...) units instead. The view squeezes x by 10 so that ticks
// 10 units apart land one unit apart on the screen.
TEST_F(AxisTriad, ScenesTooLargeForTheCounterTickEveryTenUnits)
{
    struct big_case {
        double reach;
        bool tick_at_5;
        const char* what;
    };
    const big_case cases[] = {
        {30000.0, true, "unit ticks up to 32767"},
        {50000.0, false, "ticks every 10 beyond"},
    };
    for (const auto& tc : cases) {
        reset_everything();
        open_scene(-10.0f, 10.0f);
        set_extents(-tc.reach, tc.reach, 10.0);
        matrix4 squeeze;
        get_scaling_mat(0.1, 1, 1, squeeze);
        replace_matrix(squeeze);
        clr_plt(7, -11, 11, -11, 11);
        draw_axis_3d();
        EXPECT_TRUE(color_near(1.0, 0.12, 1, 1)) << tc.what << ": tick at 10";
        EXPECT_TRUE(color_near(-1.0, 0.12, 1, 1)) << tc.what << ": tick at -10";
        EXPECT_EQ(color_near(0.5, 0.12, 1, 1), tc.tick_at_5) << tc.what << ": tick at 5";
    }
}

// Extents at the float limit or not finite: the tick loops end after at most
// 65536 ticks per axis and nothing faults. (The ticks of the z axis, 2 % of
// such a scene long, cover the whole x axis on the screen.)
TEST_F(AxisTriad, HugeAndNonFiniteExtentsEnd)
{
    open_scene(-10.0f, 10.0f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double reach : {1e30, 3.7e38, nan}) {
        set_extents(-reach, reach, reach);
        clr_plt(7, -11, 11, -11, 11);
        draw_axis_3d();
        if (!std::isnan(reach)) {
            EXPECT_TRUE(color_near(5, 0, 2, 1)) << reach;
        }
    }
}
