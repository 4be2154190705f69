// The plot frame: layout values of the square scene, frame lines and clip
// rectangles, agreement of world drawing with conv_xpix/conv_ypix, clearing
// the plot, and text anchored at world points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "graph.h"
#include "graphlib.h"
#include "screen_test_util.h"

using namespace screen_test;

namespace {

// Every test starts from this state: a fresh graphics screen, the video configuration read into
// vc, then the square scene from -half to half on both axes framed in colours 7 and 8.
void graphics_with_frame(double half)
{
    fresh_graphics_screen();
    gfx::_getvideoconfig(&vc);
    int16_t xr = 0, yr = 0;
    frame(7, 8, 0, -half, half, -half, half, &xr, &yr);
}

// Fills everything the clip region lets through.
void fill_all(int16_t color)
{
    gfx::_setcolor(color);
    // The rectangle spans the whole int16_t range, so only the clip region decides which pixels
    // are filled, and the filled area shows that region exactly.
    gfx::_rectangle(gfx::_GFILLINTERIOR, -32768, -32768, 32767, 32767);
}

}  // namespace

TEST(PlotFrame, LayoutOfTheSquareSceneCentredOnTheOrigin)
{
    for (double half : {50.0, 3.3, 11.0, 4.4}) {
        fresh_graphics_screen();
        gfx::_getvideoconfig(&vc);
        int16_t x_res = 0, y_res = 0;
        frame(7, 8, 0, -half, half, -half, half, &x_res, &y_res);
        // The world layout scales with half: with half 50 u is 1 and x runs from -83 to 52, y from
        // -54 to 53; with half 3.3 u is 0.066, so x_scaled_start is near -5.478. The tolerance
        // scales with u.
        const double u = half / 50;
        EXPECT_NEAR(x_scaled_start, -83 * u, 1e-9 * u);
        EXPECT_NEAR(x_scaled_stop, 52 * u, 1e-9 * u);
        EXPECT_NEAR(y_scaled_start, -54 * u, 1e-9 * u);
        EXPECT_NEAR(y_scaled_stop, 53 * u, 1e-9 * u);
        // The data square lands on the same pixels whatever its size: -half at column 157 and
        // +half at 630, which is the 474 columns reported in x_res; y is flipped, +half at row 14
        // and -half at row 462, and y_res is 448, their difference.
        EXPECT_EQ(conv_xpix(-half), 157) << half;
        EXPECT_EQ(conv_xpix(half), 630) << half;
        EXPECT_EQ(conv_ypix(-half), 462) << half;
        EXPECT_EQ(conv_ypix(half), 14) << half;
        EXPECT_EQ(conv_xpix(x_scaled_start), 1);
        EXPECT_EQ(conv_ypix(y_scaled_start), 479);
        // The inner clip rectangle is held as left, bottom, right, top, one pixel inside the frame
        // lines on every side.
        const int16_t inner[4] = {158, 461, 628, 15};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(inner_clip_limits[i], inner[i]) << half << " inner " << i;
        // The outer rectangle: just inside the sides, past the top and bottom
        // (by a pixel less where the window's far edge rounds down).
        if (half == 50.0) {
            const int16_t outer[4] = {2, 481, 638, -3};
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(outer_clip_limits[i], outer[i]) << "outer " << i;
        }
        // These bounds hold for every half, whatever the rounding of the far edge.
        EXPECT_EQ(outer_clip_limits[0], 2);
        EXPECT_GE(outer_clip_limits[1], 480);
        EXPECT_GE(outer_clip_limits[2], 637);
        EXPECT_LE(outer_clip_limits[3], -1);
        EXPECT_EQ(x_res, 474);
        EXPECT_EQ(y_res, 448);
    }
}

TEST(PlotFrame, FrameLinesLieOutsideTheInnerClipRectangle)
{
    graphics_with_frame(50);
    // Data frame: columns 156 and 629, rows 14 and 462; window frame on the
    // screen's edges.
    EXPECT_EQ(count_color(156, 14, 156, 462, 7), 449);
    EXPECT_EQ(count_color(629, 14, 629, 462, 7), 449);
    EXPECT_EQ(count_color(156, 14, 629, 14, 7), 474);
    EXPECT_EQ(count_color(156, 462, 629, 462, 7), 474);
    EXPECT_EQ(count_color(0, 0, 0, 479, 7), 480);
    EXPECT_EQ(count_color(639, 0, 639, 479, 7), 480);
    EXPECT_EQ(count_color(0, 0, 639, 0, 7), 640);
    EXPECT_EQ(count_color(0, 479, 639, 479, 7), 640);

    // Mode 1 puts the inner rectangle in force: the fill covers columns 158 to 628 and rows 15 to
    // 461, 471 by 447 pixels, and reaches no frame line.
    clip_on_off(1);
    fill_all(3);
    EXPECT_EQ(count_color(158, 15, 628, 461, 3), 471 * 447);
    EXPECT_EQ(count_color(0, 0, 639, 479, 3), 471 * 447) << "nothing outside the inner rectangle";
    EXPECT_EQ(count_color(156, 14, 156, 462, 7), 449) << "the frame lines stay";
    EXPECT_EQ(count_color(629, 14, 629, 462, 7), 449);

    // Mode 2 puts the outer rectangle in force: column 1 stays 0, and column 639 keeps the window
    // frame's colour 7.
    clip_on_off(2);
    fill_all(4);
    EXPECT_EQ(count_color(2, 0, 638, 479, 4), 637 * 480) << "outer: the whole height, inside the sides";
    EXPECT_EQ(pixel(1, 100), 0);
    EXPECT_EQ(pixel(639, 100), 7);
}

TEST(PlotFrame, WorldDrawingAgreesWithConvXpixAndConvYpix)
{
    for (double half : {50.0, 3.3}) {
        graphics_with_frame(half);
        gfx::_clearscreen(0);
        // A fixed linear congruential sequence gives the same 3000 points on every run; the top 24
        // bits of each state, divided by 2^24, give a fraction in [0, 1).
        uint32_t seed = 12345;
        for (int i = 0; i < 3000; i++) {
            seed = seed * 1664525u + 1013904223u;
            const double fx = (seed >> 8) / 16777216.0;
            seed = seed * 1664525u + 1013904223u;
            const double fy = (seed >> 8) / 16777216.0;
            const double x = x_scaled_start + fx * (x_scaled_stop - x_scaled_start);
            const double y = y_scaled_start + fy * (y_scaled_stop - y_scaled_start);
            // The zero-length world line lights the column one left of conv_xpix and the row
            // conv_ypix gives.
            const int px = conv_xpix(x) - 1, py = conv_ypix(y);
            gfx::_setcolor(1);
            gfx::_moveto_w(x, y);
            gfx::_lineto_w(x, y);
            ASSERT_EQ(gfx::_getpixel(static_cast<int16_t>(px), static_cast<int16_t>(py)), 1)
                << x << "," << y << " expected at " << px << "," << py;
            // Drawing the same point again in colour 0 erases it, so an empty screen at the end
            // shows that no drawn point left any other pixel lit.
            gfx::_setcolor(0);
            gfx::_lineto_w(x, y);
        }
        EXPECT_TRUE(lit_pixels().empty());
    }
}

TEST(PlotFrame, DegenerateDataAreaKeepsEverythingFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {0.0, 7.0, nan}) {
        fresh_graphics_screen();
        gfx::_getvideoconfig(&vc);
        // All four limits equal (0, 7 or NaN) give a data area of no size; the ratios must still
        // be finite and positive, the clip rectangle on the screen, and the frame drawn. The
        // resolution outputs may be null.
        frame(7, 8, 1, v, v, v, v, nullptr, nullptr);
        EXPECT_TRUE(std::isfinite(xratio) && xratio > 0);
        EXPECT_TRUE(std::isfinite(yratio) && yratio > 0);
        EXPECT_GE(inner_clip_limits[0], 0);
        EXPECT_LE(inner_clip_limits[2], 639);
        EXPECT_FALSE(lit_pixels().empty());
    }
    graphics_with_frame(50);
    // Conversions saturate at the int16_t limits; y is flipped, so a huge y goes to INT16_MIN.
    EXPECT_EQ(conv_xpix(nan), INT16_MIN) << "far off screen";
    EXPECT_EQ(conv_xpix(1e300), INT16_MAX);
    EXPECT_EQ(conv_ypix(1e300), INT16_MIN);
}

TEST(PlotClear, BlanksTheDataAreaAndKeepsTheFrame)
{
    graphics_with_frame(50);
    clip_on_off(1);
    gfx::_setcolor(9);
    // The lines run from -100 to 100, well past the data square, so only the inner clip bounds
    // them.
    for (int i = -60; i <= 60; i += 7) {
        gfx::_moveto_w(-100, i);
        gfx::_lineto_w(100, -i);
    }
    const auto before = snapshot();
    clr_plt(7, -50, 50, -50, 50);
    EXPECT_EQ(count_color(158, 15, 628, 461, 0), 471 * 447);
    EXPECT_EQ(count_color(156, 14, 156, 462, 7), 449);
    EXPECT_EQ(count_color(156, 462, 629, 462, 7), 474);
    EXPECT_EQ(gfx::_getcolor(), 7);
    const auto after = snapshot();
    // Outside the inner rectangle, every pixel must be as it was before the clear.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (x < 158 || x > 628 || y < 15 || y > 461) {
                ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << y;
            }
}

TEST(PlotText, AnchorPlacementOfTheTitle)
{
    graphics_with_frame(50);
    // The title anchor (0, 51.5) lies above the data square: column 393, row 7.
    EXPECT_EQ(conv_xpix(0), 393);
    EXPECT_EQ(conv_ypix(51.5), 7);
    const struct {
        int16_t orient;
        int16_t x, y;
    } cases[] = {{2, 343, 4}, {0, 393, 4}, {1, 293, 4}, {7, 393, 4}};
    for (const auto& c : cases) {
        int16_t ix = 0, iy = 0;
        ASSERT_TRUE(out_text_position(0, 51.5, c.orient, 100, 6, &ix, &iy));
        EXPECT_EQ(ix, c.x) << c.orient;
        EXPECT_EQ(iy, c.y) << c.orient;
    }
    int16_t ix, iy;
    // Points on the scene's edges are inside; one step past an edge, or a NaN, makes
    // out_text_position return false.
    EXPECT_TRUE(out_text_position(x_scaled_stop, 0, 2, 10, 6, &ix, &iy)) << "edges count as inside";
    EXPECT_TRUE(out_text_position(x_scaled_start, y_scaled_stop, 2, 10, 6, &ix, &iy));
    EXPECT_FALSE(out_text_position(std::nextafter(x_scaled_stop, 1e9), 0, 2, 10, 6, &ix, &iy));
    EXPECT_FALSE(out_text_position(0, std::nextafter(y_scaled_start, -1e9), 2, 10, 6, &ix, &iy));
    EXPECT_FALSE(out_text_position(std::nan(""), 0, 2, 10, 6, &ix, &iy));
}

TEST(PlotText, TitleAndEdgeTextWithTheShippedFont)
{
    graphics_with_frame(50);
    ASSERT_TRUE(register_shipped_fonts()) << "the shipped raster font file is missing or unusable";
    setfont(7, 5);
    label_plot(9, "TRELLIS V1.0");
    const int width = gfx::_getgtextextent("TRELLIS V1.0");
    int16_t ix = 0, iy = 0;
    ASSERT_TRUE(out_text_position(0, 51.5, 2, static_cast<int16_t>(width), fi.ascent, &ix, &iy));
    int ink = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (pixel(x, y) == 9) {
                ink++;
                // The ink of the title must lie in the box out_text_position gives for centred
                // text of the measured width, with pixheight + 1 rows.
                EXPECT_TRUE(x >= ix && x < ix + width && y >= iy && y < iy + fi.pixheight + 1)
                    << "ink at " << x << "," << y << " outside the text box";
            }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(gfx::_setpixel(5, 5), -1) << "the inner clip rectangle is in force again";

    // Right-justified text ending on the window's right edge shows; an anchor
    // a little beyond writes nothing.
    clip_on_off(0);
    gfx::_setcolor(12);
    out_text(std::nextafter(x_scaled_stop, 1e9), 0, 1, "EDGE");
    EXPECT_EQ(count_color(0, 0, 639, 479, 12), 0);
    out_text(x_scaled_stop, 0, 1, "EDGE");
    EXPECT_GT(count_color(560, 200, 639, 260, 12), 0);
}
