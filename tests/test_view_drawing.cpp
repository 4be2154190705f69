// Structure drawing: where segments, markers, numbers and tags land on the
// screen, their colours by test result and by current band, solids, the view
// loaded or composed, and records with impossible co-ordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "program.h"
#include "view_test_support.h"

using namespace view_test;

namespace {

using pixel_set = std::set<std::pair<int, int>>;

pixel_set pixels_of(int color)
{
    pixel_set s;
    for (int y = 0; y < gfx::SCREEN_HEIGHT; y++)
        for (int x = 0; x < gfx::SCREEN_WIDTH; x++)
            if (screen_test::pixel(x, y) == color)
                s.emplace(x, y);
    return s;
}

// The pixels that texts written centred on world points light, on a cleared
// plot of the same scene.
struct label {
    double x, y;
    const char* text;
};
pixel_set reference_text(int16_t font_h, int16_t font_w, std::vector<label> labels)
{
    clr_plt(7, xws, xwe, yws, ywe);
    gfx::_setcolor(8);
    setfont(font_h, font_w);
    for (const auto& l : labels)
        out_text(l.x, l.y, 2, l.text);
    return pixels_of(8);
}

class ViewDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fonts_available()) << "the shipped font file is missing";
        reset_everything();
        grid_on = 0;
    }
    void TearDown() override { reset_everything(); }
};

}  // namespace

TEST_F(ViewDrawing, SegmentLiesWhereTheProjectionPutsIt)
{
    add_wire(-2, 1, 0.5, 2, 1, -0.5);  // z plays no part under the identity view
    open_scene(-3, 3);
    redraw();
    for (double x : {-2.0, -1.0, 0.0, 1.0, 2.0})
        EXPECT_TRUE(color_near(x, 1, 4)) << x;
    // A horizontal line: one pixel per column from end to end, nothing else.
    int length = conv_xpix(2) - conv_xpix(-2) + 1;
    EXPECT_NEAR(count_in_plot(4), length, 2);
    EXPECT_FALSE(color_near(2.2, 1, 4, 2));
    EXPECT_FALSE(color_near(-2.2, 1, 4, 2));
    EXPECT_FALSE(color_near(0, -1, 4, 3));
}

// "re" loads the matrix, any other command composes it after the view in force.
TEST_F(ViewDrawing, ReloadOrComposeTheView)
{
    add_wire(1, -2, 0, 1, 2, 0);
    open_scene(-3, 3);
    matrix4 rz, ident;
    get_rotate_mat(90, 3, rz);
    get_ident_mat(ident);

    draw_nec_xform("rz", rz);
    EXPECT_TRUE(color_near(-1.5, 1, 4)) << "turned onto the x direction";
    EXPECT_FALSE(color_near(1, -1.5, 4, 2));
    draw_nec_xform("rz", rz);
    EXPECT_TRUE(color_near(-1, -1.5, 4)) << "a second turn composes";
    draw_nec_xform("zz", ident);
    EXPECT_TRUE(color_near(-1, -1.5, 4)) << "identity composed: view unchanged";
    draw_nec_xform("re", ident);
    EXPECT_TRUE(color_near(1, -1.5, 4)) << "identity loaded: untransformed";
    EXPECT_FALSE(color_near(-1, -1.5, 4, 2));
    EXPECT_EQ(stk_ptr, 15);
}

// Records flagged by the segment length test (300 MHz, wavelength 1 m):
// warnings yellow, errors red, each with violet end markers and a violet
// number under its line; with the markers switched on the ends turn white.
TEST_F(ViewDrawing, FlaggedRecordsAreHighlighted)
{
    freqlist[0] = 300.0;
    num_freqs = 1;
    antview_err_fp = nullptr;
    int16_t ok = add_wire(-2, 2, 0, 2, 2, 0);
    int16_t warned = add_wire(-2, 0.5, 0, 2, 0.5, 0);
    int16_t failed = add_wire(-2, -1.5, 0, 2, -1.5, 0);
    seg_list[ok].length = 0.05f;
    seg_list[warned].length = 0.15f;
    seg_list[failed].length = 0.3f;
    seg_list[warned].err = 1;
    seg_list[failed].err = 2;
    seg_length = 1;
    open_scene(-3, 3);
    redraw();

    EXPECT_TRUE(color_near(-1, 2, 4));
    EXPECT_TRUE(color_near(-1, 0.5, 3));
    EXPECT_TRUE(color_near(-1, -1.5, 1));
    for (double x : {-2.0, 2.0}) {
        EXPECT_FALSE(color_near(x, 2, 6, 8)) << "passed record has no markers";
        EXPECT_TRUE(color_near(x, 0.5, 6, 8)) << "warning marker at " << x;
        EXPECT_TRUE(color_near(x, -1.5, 6, 8)) << "error marker at " << x;
    }
    EXPECT_TRUE(color_near(0, 0.5, 6, 8)) << "warning number";
    EXPECT_TRUE(color_near(0, -1.5, 6, 8)) << "error number";
    EXPECT_EQ(color_at(0, -1.5), 1) << "the line is drawn over the number";

    markers_on = 1;
    redraw();
    for (double x : {-2.0, 2.0}) {
        EXPECT_FALSE(color_near(x, -1.5, 6, 8)) << "violet marker covered at " << x;
        EXPECT_TRUE(color_near(x, -1.5, 8, 8)) << "white marker at " << x;
        EXPECT_TRUE(color_near(x, 2, 8, 8)) << "every record is marked at " << x;
    }
    EXPECT_TRUE(color_near(0, -1.5, 6, 8)) << "the violet number stays";
}

// Current colouring: band = cur_amp / mag_max truncated, 14 at most, and
// records without a usable scale or magnitude in the lowest band.
TEST_F(ViewDrawing, CurrentBandsAndUnusableScales)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct band_case {
        float mag_max, cur_amp;
        int color;
        const char* what;
    };
    const band_case cases[] = {
        {0.2f, 0.5f * 0.2f, 1, "half a band: band 0"},
        {0.2f, 3.0f * 0.2f, 2, "exactly 3 bands: band 3"},
        {0.2f, 15.0f * 0.2f, 8, "the largest current: band 14"},
        {0.2f, 14.0f * 0.2f, 8, "exactly 14 bands"},
        {0.2f, 13.5f * 0.2f, 15, "band 13"},
        {0.2f, 1000.0f, 8, "far above the scale"},
        {0.2f, inf, 8, "infinite magnitude"},
        {0.2f, nan, 1, "magnitude not a number"},
        {0.2f, -1.0f, 1, "negative magnitude"},
        {0.0f, 0.0f, 1, "every magnitude zero"},
        {0.0f, 1.0f, 1, "zero scale"},
        {MAG_MAX_START, 1.0f, 1, "no current block read"},
        {nan, 1.0f, 1, "scale not a number"},
        {inf, 1.0f, 1, "infinite scale"},
    };
    add_wire(-2, 1, 0, 2, 1, 0);
    seg_list[0].err = 2;  // not shown while the currents are
    open_scene(-3, 3);
    curr_on = 1;
    for (const auto& tc : cases) {
        mag_max = tc.mag_max;
        seg_list[0].cur_amp = tc.cur_amp;
        redraw();
        EXPECT_EQ(color_at(0, 1), tc.color) << tc.what;
        EXPECT_NEAR(count_in_plot(tc.color), conv_xpix(2) - conv_xpix(-2) + 1, 2) << tc.what;
        EXPECT_EQ(count_in_plot(6), 0) << tc.what;
    }
}

// Numbers and tags: "%d" of the 1-based record position and of the tag,
// centred on the projected midpoint, in white, the tag over the number.
TEST_F(ViewDrawing, NumbersAndTagsAtTheMidpoint)
{
    add_wire(-2, 1, 0, 1, 1, 0, 0.01f, 7);       // midpoint (-0.5, 1)
    add_wire(1, -2, 0, 1, -1, 0, 0.01f, -32768);  // midpoint (1, -1.5)
    open_scene(-3, 3);
    struct label_case {
        int16_t numbers, tags;
        std::vector<label> want;
    };
    const label_case cases[] = {
        {1, 0, {{-0.5, 1, "1"}, {1, -1.5, "2"}}},
        {0, 1, {{-0.5, 1, "7"}, {1, -1.5, "-32768"}}},
        {1, 1, {{-0.5, 1, "1"}, {-0.5, 1, "7"}, {1, -1.5, "2"}, {1, -1.5, "-32768"}}},
    };
    for (const auto& tc : cases) {
        numbers_on = tc.numbers;
        tags_on = tc.tags;
        redraw();
        pixel_set got = pixels_of(8);
        pixel_set want = reference_text(15, 10, tc.want);
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(got, want) << "numbers " << tc.numbers << ", tags " << tc.tags;
    }
}

// End markers: "*" centred on both projected ends of every record, patches
// included, whether or not solids are on; with solids on patches vanish.
TEST_F(ViewDrawing, MarkersOnEveryRecordAndPatchesWithSolids)
{
    add_wire(-2, 1, 0, 1, 1, 0);
    add_patch(1.5, -1.5, 0.25);
    open_scene(-3, 3);
    redraw();
    EXPECT_TRUE(color_near(1.5, -1.5, 4)) << "a patch draws as a point";
    EXPECT_TRUE(pixels_of(8).empty());

    markers_on = 1;
    redraw();
    pixel_set want = reference_text(10, 7, {{-2, 1, "*"}, {1, 1, "*"}, {1.5, -1.5, "*"}});
    redraw();
    EXPECT_EQ(pixels_of(8), want);

    seg_3d = 1;
    markers_on = 0;
    redraw();
    EXPECT_FALSE(color_near(1.5, -1.5, 4, 3)) << "no patch with solids on";
    EXPECT_TRUE(color_near(-0.5, 1, 4)) << "the wire is still drawn";
    markers_on = 1;
    redraw();
    EXPECT_EQ(pixels_of(8), want) << "markers drawn with solids on";
}

// A wire along x of radius 0.5 drawn as a solid: the rings stand across the
// ends, the eight edges run along x at the heights of the ring points
// (0, +-0.354, +-0.5 of the radius direction seen edge-on).
TEST_F(ViewDrawing, SolidSurroundsTheWireAxis)
{
    add_wire(-2, 0, 0, 2, 0, 0, 0.5f);
    open_scene(-3, 3);
    seg_3d = 1;
    redraw();
    for (double y : {0.5, 0.3536, 0.0, -0.3536, -0.5})
        EXPECT_TRUE(color_near(0, y, 4)) << "edge at height " << y;
    for (double y : {0.2, -0.2, 0.43, 0.65, -0.65})
        EXPECT_EQ(color_at(0, y), 0) << "no edge at height " << y;
    for (double x : {-2.0, 2.0}) {
        EXPECT_TRUE(color_near(x, 0.25, 4)) << "ring across the end at " << x;
        EXPECT_TRUE(color_near(x, -0.25, 4)) << "ring across the end at " << x;
    }
    EXPECT_FALSE(color_near(2.3, 0, 4, 2));
    EXPECT_FALSE(color_near(-2.3, 0, 4, 2));
}

// A wire whose ends coincide has no axis: as a solid it is a single point.
TEST_F(ViewDrawing, ZeroLengthSolidIsAPoint)
{
    add_wire(1, 1, 0, 1, 1, 0, 0.3f);
    open_scene(-3, 3);
    seg_3d = 1;
    redraw();
    EXPECT_EQ(count_in_plot(4), 1);
    EXPECT_TRUE(color_near(1, 1, 4));
}

// With the grid on, the axes are drawn first and the structure over them.
TEST_F(ViewDrawing, AxesUnderTheStructureOnlyWithTheGrid)
{
    add_wire(0.5, 0, 0, 2.5, 0, 0);
    open_scene(-3, 3);
    redraw();
    for (int c : {1, 2, 3})
        EXPECT_EQ(count_in_plot(c), 0) << "colour " << c << " without the grid";
    grid_on = 1;
    redraw();
    EXPECT_TRUE(color_near(1.5, 0, 4, 0)) << "structure over the x axis";
    EXPECT_TRUE(color_near(-1.5, 0, 1, 1)) << "x axis where there is no structure";
    EXPECT_GT(count_in_plot(3), 100);
}

// Records with impossible co-ordinates draw nothing wrong and nothing faults;
// the sound record beside them is drawn as usual.
TEST_F(ViewDrawing, ImpossibleCoordinatesNeverFault)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    add_wire(nan, 0, 0, 1, 1, 1);
    add_wire(-inf, 0, 0, inf, 0, 0);
    add_wire(1e38, -1e38, 1e38, -1e38, 1e38, 3e38);
    add_patch(nan, nan, nan);
    seg_list[2].radius = 1e30f;
    add_wire(-2, 2, 0, 2, 2, 0);
    open_scene(-3, 3);
    grid_on = 1;
    markers_on = numbers_on = tags_on = 1;
    for (int16_t solids : {0, 1}) {
        seg_3d = solids;
        redraw();
        EXPECT_TRUE(color_near(-1, 2, 4)) << "solids " << solids;
    }
    num_segs = -1;
    redraw();
    EXPECT_EQ(count_in_plot(4), 0);

    // Record indices outside the table draw nothing.
    const auto before = screen_test::snapshot();
    for (int16_t i : {int16_t(-1), int16_t(-32768), int16_t(32767)}) {
        draw_seg(i, 5);
        draw_marker(i, 5);
        draw_number(i, 5);
        seg3d(i, 5);
    }
    EXPECT_EQ(screen_test::snapshot(), before);
}
