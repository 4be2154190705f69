// Scene set-up: the scene cube from the co-ordinate range, the screen with
// frame, title, command text window and clipping, and the degenerate ranges.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "view_test_support.h"

using namespace view_test;

namespace {

class SceneSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fonts_available()) << "the shipped font file is missing";
        reset_everything();
    }
    void TearDown() override { reset_everything(); }
};

}  // namespace

TEST_F(SceneSetup, SceneCubeFromTheLargestAbsoluteCoordinate)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct extent_case {
        float lo, hi;
        double half;
        const char* what;
    };
    const extent_case cases[] = {
        {-3.0f, 2.0f, 1.1 * 3.0, "negative side larger"},
        {0.5f, 4.0f, 1.1 * 4.0, "all positive: the origin stays in the plot"},
        {-10.0f, 10.0f, 1.1 * 10.0, "symmetric"},
        {0.1f, 0.1f, 1.1 * static_cast<double>(0.1f), "computed in double from the float"},
        {0.0f, 0.0f, 1.1, "every co-ordinate 0: as if reaching 1"},
        {1.0e10f, -1.0e10f, 1.1, "no point entered the extents (records at 0): as if reaching 1"},
        {-inf, 1.0f, 1.1 * static_cast<double>(FLT_MAX), "infinite: the largest float"},
    };
    for (const auto& tc : cases) {
        reset_everything();
        open_scene(tc.lo, tc.hi);
        EXPECT_EQ(xwe, tc.half) << tc.what;
        EXPECT_EQ(ywe, tc.half) << tc.what;
        EXPECT_EQ(zwe, tc.half) << tc.what;
        EXPECT_EQ(xws, -tc.half) << tc.what;
        EXPECT_EQ(yws, -tc.half) << tc.what;
        EXPECT_EQ(zws, -tc.half) << tc.what;
        EXPECT_EQ(x_res, 474) << tc.what;
        EXPECT_EQ(y_res, 448) << tc.what;
        EXPECT_EQ(num_cols, 16) << tc.what;
        // The data frame always lands on the same pixels.
        EXPECT_EQ(conv_xpix(xws), 157) << tc.what;
        EXPECT_EQ(conv_xpix(xwe), 630) << tc.what;
        EXPECT_EQ(conv_ypix(yws), 462) << tc.what;
        EXPECT_EQ(conv_ypix(ywe), 14) << tc.what;
    }
}

TEST_F(SceneSetup, FrameTitleTextWindowAndClipping)
{
    open_scene(-3.0f, 2.0f);
    ASSERT_TRUE(screen::graphics_mode());
    EXPECT_EQ(gfx::_getcolor(), 7);

    // Frame lines of the window and of the data area in colour 7.
    EXPECT_TRUE(color_near(xws, 0, 7, 1));
    EXPECT_TRUE(color_near(xwe, 0, 7, 1));
    EXPECT_TRUE(color_near(0, yws, 7, 1));
    EXPECT_TRUE(color_near(0, ywe, 7, 1));
    EXPECT_GT(screen_test::count_color(0, 0, 639, 479, 7), 4 * 400);

    // The title in colour 9, in the margin above the data area, centred on
    // the data area's middle column (393).
    int title = screen_test::count_color(157, 0, 630, 13, 9);
    EXPECT_GT(title, 20);
    EXPECT_EQ(screen_test::count_color(0, 14, 639, 479, 9), 0);
    EXPECT_GT(screen_test::count_color(330, 0, 392, 13, 9), 0);
    EXPECT_GT(screen_test::count_color(394, 0, 456, 13, 9), 0);

    // The command window: text goes to row 2, column 2 of the screen.
    gfx::_outtext("X");
    EXPECT_EQ(screen_test::cell_text(2, 1, 3), " X ");
    EXPECT_EQ(screen_test::cell_text(1, 1, 3), "   ");

    // Inner clipping: a line across the whole window stays inside the frame.
    gfx::_setcolor(5);
    gfx::_moveto_w(-1000, 0);
    gfx::_lineto_w(1000, 0);
    int inside = count_in_plot(5);
    EXPECT_GT(inside, 400);
    EXPECT_EQ(screen_test::count_color(0, 0, 639, 479, 5), inside);
    EXPECT_FALSE(color_near(xws, 0, 5, 0));
    EXPECT_FALSE(color_near(xwe, 0, 5, 0));
}

// A structure that is a single point at the origin still gets a scene: the
// axes with ticks at -1, 0 and 1 and the point's marker in the middle.
TEST_F(SceneSetup, AllZeroStructureDrawsInAUnitScene)
{
    add_patch(0, 0, 0);
    open_scene(0.0f, 0.0f);
    markers_on = 1;
    redraw();
    EXPECT_TRUE(std::isfinite(xratio));
    EXPECT_TRUE(std::isfinite(yratio));
    for (double x : {-1.0, 1.0})
        EXPECT_TRUE(color_near(x, 0.015, 1, 1)) << "x tick at " << x;
    EXPECT_FALSE(color_near(0.5, 0.015, 1, 0));
    EXPECT_GT(screen_test::count_color(conv_xpix(0) - 6, conv_ypix(0) - 6, conv_xpix(0) + 6,
                                       conv_ypix(0) + 6, 8),
              0);
}
