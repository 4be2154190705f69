// Readable numbers ("rn") and patch squares ("ps"): numbers written only
// where they do not overlap one written before, each tag once at the middle
// of its tag; in solid mode each patch a square of its own area in its own
// plane, which a click inside it picks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pointer_test_support.h"
#include "screen_test_util.h"
#include "view_test_support.h"

using namespace view_test;

namespace {

// Sixty short wires side by side along x, in three tags of twenty: their
// numbers, written all, pile into one another.
void build_dense_row()
{
    for (int k = 0; k < 60; k++)
        add_wire(-3.0 + 0.1 * k, 0, 0, -2.9 + 0.1 * k, 0, 0, 0.001f, static_cast<int16_t>(1 + k / 20));
}

// The white pixels a label would light, written alone at the middle of
// record i on a blank plot.
std::vector<int> label_pixels(int i, int value)
{
    clr_plt(7, xws, xwe, yws, ywe);
    gfx::_setcolor(8);
    setfont(15, 10);
    const segment_list& s = seg_list[i];
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    out_text((s.x1 + s.x2) / 2.0, (s.y1 + s.y2) / 2.0, 2, text);
    std::vector<int> lit;
    for (int y = inner_clip_limits[3]; y <= inner_clip_limits[1]; y++)
        for (int x = inner_clip_limits[0]; x <= inner_clip_limits[2]; x++)
            if (screen_test::pixel(x, y) == 8)
                lit.push_back(y * gfx::SCREEN_WIDTH + x);
    return lit;
}

bool all_lit_in(const std::vector<int>& pixels, const std::vector<uint8_t>& picture)
{
    for (int p : pixels)
        if (picture[static_cast<size_t>(p)] != 8)
            return false;
    return !pixels.empty();
}

// The dense row drawn with readable numbers and one of nu or ta on, without
// the axes; the picture it leaves.
std::vector<uint8_t> draw_dense_row_readably(int16_t* which_numbers, const char* command)
{
    build_dense_row();
    open_scene(-3.0f, 3.0f);
    grid_on = 0;
    *which_numbers = 1;
    readable_on = 1;
    redraw(command);
    return screen_test::snapshot();
}

class LabelsAndSquares : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fonts_available())
            GTEST_SKIP() << "font file missing";
        reset_everything();
    }
    void TearDown() override { reset_flags(); }
};

}  // namespace

// Each number written lies apart from every other one (their pixels add up
// to the white of the picture), the first is always written, and far fewer
// than all sixty are.
TEST_F(LabelsAndSquares, ReadableSegmentNumbersDoNotOverlap)
{
    std::vector<uint8_t> picture = draw_dense_row_readably(&numbers_on, "nu");
    int white = count_in_plot(8);
    size_t written = 0, sum = 0;
    for (int i = 0; i < num_segs; i++) {
        std::vector<int> lit = label_pixels(i, i + 1);
        if (all_lit_in(lit, picture)) {
            written++;
            sum += lit.size();
        } else {
            EXPECT_NE(i, 0) << "the first number is always written";
        }
    }
    EXPECT_EQ(static_cast<int>(sum), white) << "no two written numbers share a pixel";
    EXPECT_GE(written, 8u);
    EXPECT_LE(written, 30u);

    readable_on = 0;
    redraw("nu");
    EXPECT_GT(count_in_plot(8), white) << "all sixty, on top of one another";
}

// With tags on, each tag's number is written once, at its middle record
// (the 11th of 20), and nowhere else.
TEST_F(LabelsAndSquares, EachTagNumberIsWrittenOnceAtTheMiddleOfItsTag)
{
    std::vector<uint8_t> picture = draw_dense_row_readably(&tags_on, "ta");
    int white = count_in_plot(8);
    size_t sum = 0;
    for (int tag = 1; tag <= 3; tag++) {
        int middle = (tag - 1) * 20 + 10;
        std::vector<int> lit = label_pixels(middle, tag);
        EXPECT_TRUE(all_lit_in(lit, picture)) << "tag " << tag;
        EXPECT_FALSE(all_lit_in(label_pixels(middle - 6, tag), picture)) << "tag " << tag;
        sum += lit.size();
    }
    EXPECT_EQ(static_cast<int>(sum), white) << "nothing else is written";
}

// A patch of area 1 in the x-y plane: with solids and ps on, a square of
// side 1 about its centre; with solids alone, not drawn; in line mode a
// point either way.
TEST_F(LabelsAndSquares, InSolidModeAPatchIsASquareOfItsArea)
{
    int16_t p = add_patch(0.5, 0.5, 0.0);
    patch_shapes[p] = patch_shape{0, 0, 1, 1.0f, 1, 0, 0, 0, 1, 0, 1};
    add_patch(-1.0, -1.0, 0.0);  // its shape did not convert
    open_scene(-2.0f, 2.0f);
    grid_on = 0;
    seg_3d = 1;
    patch_squares_on = 1;
    redraw("ps");
    for (double x : {0.0, 0.5, 1.0})
        for (double y : {0.0, 1.0}) {
            EXPECT_TRUE(color_near(x, y, 4)) << x << "," << y;
            EXPECT_TRUE(color_near(y, x, 4)) << y << "," << x;
        }
    EXPECT_FALSE(color_near(0.5, 0.5, 4, 3)) << "an outline, not filled";
    EXPECT_FALSE(color_near(-1.0, -1.0, 4, 3)) << "no shape, no square";

    patch_squares_on = 0;
    redraw("ps");
    EXPECT_EQ(count_in_plot(4), 0) << "solids alone leave patches out";
    seg_3d = 0;
    redraw("3d");
    std::vector<uint8_t> points = screen_test::snapshot();
    patch_squares_on = 1;
    redraw("ps");
    EXPECT_EQ(screen_test::snapshot(), points) << "line mode is unchanged";
}

// A click inside a drawn square picks its patch; without squares only its
// centre (within 4 pixels) does.
TEST_F(LabelsAndSquares, AClickInsideASquarePicksItsPatch)
{
    int16_t p = add_patch(0.0, 0.0, 0.0);
    patch_shapes[p] = patch_shape{0, 0, 1, 1.0f, 1, 0, 0, 0, 1, 0, 1};
    open_scene(-2.0f, 2.0f);
    pixel_pos inside = to_pixel(0.3, 0.2);
    pixel_pos centre = to_pixel(0.0, 0.0);
    EXPECT_EQ(pick_record(inside.x, inside.y, 4.0), -1);
    EXPECT_EQ(pick_record(centre.x + 2, centre.y, 4.0), p);
    seg_3d = 1;
    patch_squares_on = 1;
    EXPECT_EQ(pick_record(inside.x, inside.y, 4.0), p);
    pixel_pos outside = to_pixel(0.7, 0.2);
    EXPECT_EQ(pick_record(outside.x, outside.y, 4.0), -1);
}

// Through the program, on the bundled monopole over a plate of patches.
TEST(LabelsAndSquaresSession, ThePlateShowsInSolidModeWithPs)
{
    cmdtest::temp_dir dir;
    std::string plate = cmdtest::read_file_text(std::string(ANTVIEW_SOURCE_DIR) + "/examples/monopole_plate.out");
    cmdtest::session solids = cmdtest::run_session(dir, plate, "3d\n");
    rgb_image without = ptest::read_png(solids.png_path);
    cmdtest::temp_dir dir2;
    cmdtest::session squares = cmdtest::run_session(dir2, plate, "3d\nps\n");
    rgb_image with = ptest::read_png(squares.png_path);
    // The plate is 1 m square in a scene of +-0.55: its outline spans most of
    // the plot.
    ptest::colour_box b = ptest::box_of(with, 4);
    EXPECT_GT(b.x2 - b.x1, 350);
    EXPECT_LT(ptest::box_of(without, 4).x2 - ptest::box_of(without, 4).x1, 50) << "only the monopole";
}
