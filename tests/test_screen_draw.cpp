// Drawing on the software screen: mode and palette, line end points and
// shape, clipping at each edge and far off screen, rectangles, pixels, the
// viewport and the world window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "graph.h"
#include "screen_test_util.h"

using namespace gfx;
using namespace screen_test;

namespace {

using pixel_set = std::set<std::pair<int, int>>;

// Inclusive pixel bounds with x1,y1 the smaller corner: the clipping test keeps a pixel when x1 <=
// x <= x2 and y1 <= y <= y2.
struct rect {
    int x1, y1, x2, y2;
};

// Turns the lit-pixel list into an ordered set, so two drawings compare equal whatever order their
// pixels were found in.
pixel_set lit_set()
{
    const auto lit = lit_pixels();
    return pixel_set(lit.begin(), lit.end());
}

// Each line starts on a fresh screen, so pixels from an earlier case never count toward the next
// one's result.
pixel_set draw_pixel_line(int x0, int y0, int x1, int y1)
{
    fresh_graphics_screen();
    _setcolor(9);
    _moveto(static_cast<int16_t>(x0), static_cast<int16_t>(y0));
    _lineto(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    return lit_set();
}

// Largest distance along the minor axis of a lit pixel from the ideal line.
double worst_deviation(const pixel_set& lit, double x0, double y0, double x1, double y1)
{
    // The deviation is measured along the minor axis, where the ideal line moves at most one pixel
    // per step. A steep line measures in x against the ideal x at that row, a shallow one in y
    // against the ideal y at that column.
    const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    double worst = 0;
    for (const auto& [x, y] : lit) {
        const double dev = steep ? x - (x0 + (y - y0) * (x1 - x0) / (y1 - y0))
                                 : y - (y0 + (x - x0) * (y1 - y0) / (x1 - x0));
        worst = std::fmax(worst, std::fabs(dev));
    }
    return worst;
}

}  // namespace

TEST(ScreenMode, GraphicsModeAndStartMode)
{
    // After a reset the screen is back in text mode, so the mode switch below is what turns
    // graphics on.
    screen::reset();
    EXPECT_FALSE(screen::graphics_mode());
    // The value 30 returned by the mode switch equals the text row count the configuration reports
    // below.
    EXPECT_EQ(_setvideomode(_VRES16COLOR), 30);
    EXPECT_TRUE(screen::graphics_mode());
    _videoconfig vc{};
    ASSERT_EQ(_getvideoconfig(&vc), &vc);
    EXPECT_EQ(vc.numxpixels, 640);
    EXPECT_EQ(vc.numypixels, 480);
    EXPECT_EQ(vc.numcolors, 16);
    EXPECT_EQ(vc.numtextrows, 30);
    EXPECT_EQ(vc.numtextcols, 80);

    // A refused mode leaves the current graphics mode in place; only _DEFAULTMODE turns it off.
    EXPECT_EQ(_setvideomode(12), 0) << "an unknown mode is refused";
    EXPECT_TRUE(screen::graphics_mode());
    _setvideomode(_DEFAULTMODE);
    EXPECT_FALSE(screen::graphics_mode());
}

TEST(ScreenPalette, DefaultRemapAndBackground)
{
    fresh_graphics_screen();
    uint8_t rgb[3];
    screen::palette_rgb(1, rgb);  // the standard palette: index 1 is blue
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_GT(rgb[2], 100);
    screen::palette_rgb(15, rgb);
    EXPECT_EQ(rgb[0], 255);

    const uint64_t before = screen::generation();
    // Colours are longs with 6-bit components, red in the low byte. 0x3F1700 is blue 63, green 23,
    // red 0, and the previous red 42 comes back as plain 42.
    EXPECT_EQ(_remappalette(4, 0x3F1700), 42) << "index 4 was red (42, 0, 0)";
    EXPECT_GT(screen::generation(), before);
    // The second remap returns exactly the value the first one stored.
    EXPECT_EQ(_remappalette(4, 0x010203), 0x3F1700);
    screen::palette_rgb(4, rgb);
    EXPECT_EQ(rgb[0], 12);  // red is the low byte: 3 * 255 / 63 rounded
    EXPECT_EQ(rgb[1], 8);
    EXPECT_EQ(rgb[2], 4);

    // An index outside 0..15 or a negative colour is refused with -1, and the palette is left
    // unchanged.
    EXPECT_EQ(_remappalette(16, 0), -1);
    EXPECT_EQ(_remappalette(-1, 0), -1);
    EXPECT_EQ(_remappalette(3, -1), -1);
    // Index 5 starts as magenta: red and blue 42, returned as 42 + 42 * 65536.
    EXPECT_EQ(_remappalette(5, 0xFFFFFF), 42 + 65536L * 42) << "magenta";
    EXPECT_EQ(_remappalette(5, 0), 0x3F3F3F) << "components above 63 are taken as 63";

    EXPECT_EQ(_setbkcolor(0x3F3F3F), 0) << "the background is index 0, black at first";
    // The background colour lives in palette index 0, so remapping index 0 returns the colour just
    // set.
    EXPECT_EQ(_remappalette(0, 0), 0x3F3F3F);
}

TEST(ScreenLines, EndPointsAndShape)
{
    struct line_case {
        int x0, y0, x1, y1;
        pixel_set expected;
    };
    // Each pixel is the ideal line rounded to the nearest pixel along the minor axis. For 0,0 to
    // 6,2, the ideal y at x = 1..5 is 0.33, 0.67, 1, 1.33, 1.67, giving 0, 1, 1, 1, 2. The
    // backward lines check that drawing in either direction gives the same rounding, and a
    // zero-length line lights its one pixel.
    const std::vector<line_case> cases = {
        {10, 20, 15, 20, {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}}},
        {7, 3, 7, 0, {{7, 0}, {7, 1}, {7, 2}, {7, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {2, 9, 0, 3, {{2, 9}, {2, 8}, {1, 7}, {1, 6}, {1, 5}, {0, 4}, {0, 3}}},
        {639, 479, 639, 479, {{639, 479}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(draw_pixel_line(c.x0, c.y0, c.x1, c.y1), c.expected)
            << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
}

TEST(ScreenLines, LongLinesStayOnTheIdealLineAndReachBothEnds)
{
    const int ends[][4] = {{5, 7, 600, 300}, {630, 10, 3, 470}, {320, 0, 330, 479},
                           {0, 479, 639, 0}, {100, 100, 101, 400}, {12, 250, 637, 251}};
    for (const auto& e : ends) {
        const pixel_set lit = draw_pixel_line(e[0], e[1], e[2], e[3]);
        // One pixel per step along the longer axis, both ends included. For 5,7 to 600,300 that is
        // 595 steps and 596 pixels. A deviation of at most 0.5 means each pixel is the nearest one
        // to the ideal line.
        const size_t steps = static_cast<size_t>(std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])));
        EXPECT_EQ(lit.size(), steps + 1) << "one pixel per step along the major axis";
        EXPECT_TRUE(lit.count({e[0], e[1]}) && lit.count({e[2], e[3]}));
        EXPECT_LE(worst_deviation(lit, e[0], e[1], e[2], e[3]), 0.5);
    }
}

TEST(ScreenLines, ClippingAtEachEdgeKeepsExactlyThePixelsInside)
{
    // Clipping must keep exactly the pixels of the unclipped line that fall inside. Redrawing from
    // clipped end points could pick different pixels near the edges.
    const rect clip = {100, 50, 220, 170};
    const int lines[][4] = {
        {20, 60, 180, 140},   // enters at the left edge
        {150, 90, 400, 130},  // leaves at the right edge
        {130, 10, 170, 160},  // enters at the top
        {200, 100, 110, 300}, // leaves at the bottom
        {60, 10, 300, 250},   // through two corners' neighbourhood
        {0, 400, 639, 0},     // crosses the whole region
        {300, 300, 500, 400}, // wholly outside
        {99, 40, 99, 200},    // one column left of the region
    };
    for (const auto& l : lines) {
        const pixel_set full = draw_pixel_line(l[0], l[1], l[2], l[3]);
        pixel_set expected;
        for (const auto& p : full)
            if (p.first >= clip.x1 && p.first <= clip.x2 && p.second >= clip.y1 && p.second <= clip.y2)
                expected.insert(p);

        fresh_graphics_screen();
        // The corners are passed largest first, which also checks that the clip region accepts
        // them in either order.
        _setcliprgn(static_cast<int16_t>(clip.x2), static_cast<int16_t>(clip.y2),
                    static_cast<int16_t>(clip.x1), static_cast<int16_t>(clip.y1));
        _setcolor(9);
        _moveto(static_cast<int16_t>(l[0]), static_cast<int16_t>(l[1]));
        const int16_t drawn = _lineto(static_cast<int16_t>(l[2]), static_cast<int16_t>(l[3]));
        EXPECT_EQ(lit_set(), expected) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        // _lineto returns nonzero exactly when at least one pixel was drawn. The wholly outside
        // line and the column just left of the region both give 0.
        EXPECT_EQ(drawn != 0, !expected.empty());
    }
}

TEST(ScreenLines, FarCoordinatesAreClippedNeverWrappedOrMirrored)
{
    // 16-bit pixel extremes: the diagonal through the whole screen.
    const pixel_set diagonal = draw_pixel_line(-32768, -32768, 32767, 32767);
    pixel_set expected;
    for (int i = 0; i < 480; i++)
        expected.insert({i, i});
    // With slope 1 from the 16-bit extremes, the line crosses the screen as pixels i,i and stops
    // where y leaves the last row at 479.
    EXPECT_EQ(diagonal, expected);

    // World coordinates beyond 16 bits, without a window (world = pixels):
    // 65636 would wrap to 100 and draw left of the start.
    fresh_graphics_screen();
    _setcolor(9);
    _moveto_w(320, 240);
    _lineto_w(65636, 240);
    pixel_set right;
    for (int x = 320; x < 640; x++)
        right.insert({x, 240});
    EXPECT_EQ(lit_set(), right);

    // Ends at +-1e300 on the line y = x / 2 through the origin.
    fresh_graphics_screen();
    _setcolor(9);
    _moveto_w(-1e300, -0.5e300);
    // The return value 1 means something was drawn even though both ends lie far outside the
    // 16-bit range.
    EXPECT_EQ(_lineto_w(1e300, 0.5e300), 1);
    const pixel_set far = lit_set();
    EXPECT_GE(far.size(), 639u);
    // Any two points on y = x / 2 define the ideal line, so 0,0 and 1000,500 stand in for the far
    // ends. The one-pixel tolerance allows for rounding after clipping.
    EXPECT_LE(worst_deviation(far, 0, 0, 1000, 500), 1.0);

    // Ends a million screens away, not symmetric: y = x / 2 + 100.
    fresh_graphics_screen();
    _setcolor(9);
    _moveto_w(-1e12, -0.5e12 + 100);
    _lineto_w(3e12, 1.5e12 + 100);
    const pixel_set shifted = lit_set();
    EXPECT_GE(shifted.size(), 639u);
    EXPECT_LE(worst_deviation(shifted, 0, 100, 1000, 600), 1.0);

    // One far end, one on screen: the line ends exactly at the near end.
    fresh_graphics_screen();
    _setcolor(9);
    _moveto_w(-1e300, 240);
    _lineto_w(320, 240);
    pixel_set left;
    for (int x = 0; x <= 320; x++)
        left.insert({x, 240});
    EXPECT_EQ(lit_set(), left);

    // Wholly off screen: nothing.
    fresh_graphics_screen();
    _moveto_w(-1e300, 1e300);
    // Both ends lie beyond the left edge, so the call returns 0 and lights nothing.
    EXPECT_EQ(_lineto_w(-1e299, 1e300), 0);
    EXPECT_TRUE(lit_pixels().empty());
}

TEST(ScreenLines, NonFiniteEndsDrawNothingAndLaterLinesStillWork)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each pair mixes NaN or infinite components, in one or both coordinates.
    const double bad[][2] = {{nan, 10}, {10, nan}, {inf, 10}, {-inf, -inf}, {nan, inf}};
    for (const auto& b : bad) {
        fresh_graphics_screen();
        _setcolor(9);
        _moveto_w(100, 100);
        EXPECT_EQ(_lineto_w(b[0], b[1]), 0);
        // The bad point still becomes the current position, so the next line starting from it also
        // draws nothing.
        EXPECT_EQ(_lineto_w(200, 200), 0);
        EXPECT_TRUE(lit_pixels().empty());
        _rectangle_w(_GFILLINTERIOR, b[0], b[1], 300, 300);
        _rectangle_w(_GBORDER, b[0], b[1], 300, 300);
        EXPECT_TRUE(lit_pixels().empty());
        // After a move to a finite point, drawing works again: 10..12 inclusive is 3 pixels.
        _moveto_w(10, 10);
        _lineto_w(12, 10);
        EXPECT_EQ(lit_pixels().size(), 3u);
    }
}

TEST(ScreenRectangles, BorderAndFillInPixelsWithCornersInAnyOrder)
{
    fresh_graphics_screen();
    _setcolor(6);
    // The corners 30,20 and 10,12 are sorted into 10..30 by 12..20. The border runs through both
    // corner pixels: 21 columns by 9 rows.
    EXPECT_NE(_rectangle(_GBORDER, 30, 20, 10, 12), 0);
    pixel_set border;
    for (int x = 10; x <= 30; x++) {
        border.insert({x, 12});
        border.insert({x, 20});
    }
    for (int y = 12; y <= 20; y++) {
        border.insert({10, y});
        border.insert({30, y});
    }
    EXPECT_EQ(lit_set(), border);
    EXPECT_EQ(pixel(10, 12), 6);

    fresh_graphics_screen();
    _setcolor(6);
    _rectangle(_GFILLINTERIOR, 10, 20, 30, 12);
    // The fill covers the border pixels too: 21 * 9 = 189.
    EXPECT_EQ(lit_pixels().size(), 21u * 9u);
    EXPECT_EQ(count_color(10, 12, 30, 20, 6), 21 * 9);

    fresh_graphics_screen();
    // A control that is neither _GBORDER nor _GFILLINTERIOR returns 0 and draws nothing.
    EXPECT_EQ(_rectangle(7, 0, 0, 50, 50), 0) << "unknown control";
    EXPECT_TRUE(lit_pixels().empty());
}

TEST(ScreenRectangles, ClippedAndFarRectangles)
{
    fresh_graphics_screen();
    _setcliprgn(50, 40, 60, 45);
    _setcolor(2);
    // The clip region 50..60 by 40..45 cuts the huge rectangle to columns 50..55 and rows 40..45,
    // which is 6 * 6 pixels.
    _rectangle(_GFILLINTERIOR, -32768, -32768, 55, 32767);
    EXPECT_EQ(lit_pixels().size(), 6u * 6u);
    EXPECT_EQ(count_color(50, 40, 55, 45, 2), 36);

    fresh_graphics_screen();
    _setcolor(2);
    _rectangle_w(_GBORDER, -1e300, 100, 1e300, 200);  // only its two long sides show
    EXPECT_EQ(lit_pixels().size(), 2u * 640u);
    EXPECT_EQ(count_color(0, 100, 639, 100, 2), 640);
    EXPECT_EQ(count_color(0, 200, 639, 200, 2), 640);

    fresh_graphics_screen();
    _setcliprgn(700, 500, 800, 600);  // wholly off screen: nothing is drawn
    _rectangle(_GFILLINTERIOR, 0, 0, 639, 479);
    _moveto(0, 0);
    _lineto(639, 479);
    EXPECT_TRUE(lit_pixels().empty());
}

TEST(ScreenPixels, SetAndGetRespectTheClipRegionAndTheScreen)
{
    fresh_graphics_screen();
    _setcolor(13);
    // _setpixel returns the pixel's previous colour (0, then 13), or -1 when the point is off
    // screen or outside the clip region.
    EXPECT_EQ(_setpixel(5, 6), 0);
    EXPECT_EQ(_getpixel(5, 6), 13);
    EXPECT_EQ(_setpixel(5, 6), 13);
    EXPECT_EQ(_getpixel(640, 0), -1);
    EXPECT_EQ(_getpixel(0, -1), -1);
    EXPECT_EQ(_setpixel(-1, 0), -1);
    _setcliprgn(10, 10, 20, 20);
    EXPECT_EQ(_setpixel(9, 15), -1);
    // Reading is not clipped: a point on screen but outside the clip region reads its colour (0
    // here), while only off-screen reads give -1.
    EXPECT_EQ(_getpixel(9, 15), 0);
    // _setcolor returns the previous colour, and 21 is reduced to 5.
    EXPECT_EQ(_setcolor(21), 13);
    EXPECT_EQ(_getcolor(), 5) << "colours are reduced to 0..15";
}

TEST(ScreenCoordinates, ViewportOriginAndClip)
{
    fresh_graphics_screen();
    // The corners are given largest first. The viewport spans 100..200 by 50..150, and pixel
    // coordinates are taken from its top-left corner, so 0,0 lands on 100,50.
    _setviewport(200, 150, 100, 50);
    _setcolor(3);
    EXPECT_EQ(_setpixel(0, 0), 0);
    EXPECT_EQ(pixel(100, 50), 3);
    EXPECT_EQ(_setpixel(101, 0), -1) << "outside the viewport";
    _moveto(0, 10);
    _lineto(500, 10);
    // The line at viewport y 10 is screen row 60, clipped to columns 100..200 (101 pixels). With
    // the earlier pixel at 100,50, that makes 102.
    EXPECT_EQ(count_color(100, 60, 200, 60, 3), 101);
    EXPECT_EQ(lit_pixels().size(), 102u);
}

TEST(ScreenCoordinates, WorldWindowMapsEdgeToEdgeWithYUpwards)
{
    fresh_graphics_screen();
    _setviewport(0, 0, 640, 480);
    // A first argument of 1 puts y upwards. The world rectangle -83..52 by -54..53 fills the whole
    // viewport.
    EXPECT_EQ(_setwindow(1, -83, -54, 52, 53), 1);
    struct point_case {
        double wx, wy;
        int x, y;
    };
    // The expected columns match (wx + 83) * 639 / 135 rounded down. For example, wx = 0 gives
    // 392.9, and the pixel is column 392.
    const point_case cases[] = {
        {-83, -54, 0, 479}, {52, 53, 639, 0}, {-50, -50, 156, 462},
        {50, 50, 629, 14},  {0, 51.5, 392, 7}, {-83, 53, 0, 0},
    };
    for (const auto& c : cases) {
        fresh_graphics_screen();
        _setviewport(0, 0, 640, 480);
        _setwindow(1, -83, -54, 52, 53);
        _setcolor(1);
        _moveto_w(c.wx, c.wy);
        _lineto_w(c.wx, c.wy);
        EXPECT_EQ(lit_set(), pixel_set({{c.x, c.y}})) << c.wx << "," << c.wy;
    }
    // A window with no width, or with a NaN corner, is refused with 0.
    EXPECT_EQ(_setwindow(1, 5, 0, 5, 10), 0) << "no width";
    EXPECT_EQ(_setwindow(1, 0, std::nan(""), 5, 10), 0);
}

TEST(ScreenGeneration, CountsEveryVisibleChange)
{
    fresh_graphics_screen();
    // The generation counter must rise after a line, a filled rectangle and text output alike.
    uint64_t g = screen::generation();
    _setcolor(1);
    _moveto(0, 0);
    _lineto(10, 0);
    EXPECT_GT(screen::generation(), g);
    g = screen::generation();
    _rectangle(_GFILLINTERIOR, 0, 0, 3, 3);
    EXPECT_GT(screen::generation(), g);
    g = screen::generation();
    _outtext("x");
    EXPECT_GT(screen::generation(), g);
}
