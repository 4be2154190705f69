// Pop-up text windows: geometry and frame of the help window, exact restore
// of pixels and cells (nested too), text kept inside, no memory, and the
// prompt box of more_wind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph.h"
#include "graphlib.h"
#include "screen_test_util.h"

using namespace screen_test;

namespace {

// The program's screen after start-up: plot frame, a few lines in the plot
// and text in the command window, inner clip rectangle in force.
void program_screen()
{
    fresh_graphics_screen();
    gfx::_getvideoconfig(&vc);
    int16_t xr, yr;
    frame(7, 8, 0, -50, 50, -50, 50, &xr, &yr);
    clip_on_off(1);
    for (int i = 0; i < 12; i++) {
        gfx::_setcolor(static_cast<int16_t>(1 + i));
        gfx::_moveto_w(-60 + i * 9, -40);
        gfx::_lineto_w(40 - i * 3, 55);
    }
    gfx::_settextwindow(2, 2, 25, 16);
    gfx::_settextcolor(5);
    gfx::_outtext("> he\nhelp page one of the command list");
}

text_wind help_window()
{
    text_wind w{};
    w.start_col = 3;
    w.start_row = 3;
    w.end_col = 77;
    w.end_row = 17;
    return w;
}

}  // namespace

TEST(PopupWindow, GeometryAndFrameOfTheHelpWindow)
{
    program_screen();
    gfx::_setcolor(9);
    clip_on_off(0);
    gfx::_rectangle(gfx::_GFILLINTERIOR, 0, 0, 639, 479);
    clip_on_off(1);

    text_wind w = help_window();
    open_window(&w);
    // The cell rectangle becomes pixels with 8 by 16 cells: xsp = (3 - 1) * 8 = 16, ysp = (3 - 1)
    // * 16 = 32, xep = 77 * 8 = 616, yep = 17 * 16 = 272.
    EXPECT_EQ(w.xsp, 16);
    EXPECT_EQ(w.ysp, 32);
    EXPECT_EQ(w.xep, 616);
    EXPECT_EQ(w.yep, 272);
    // The saved image reaches 12 pixels beyond the text area on every side (4 to 628, 20 to 284),
    // room for the border and band drawn around it.
    EXPECT_EQ(w.imagesize, gfx::_imagesize(4, 20, 628, 284));
    ASSERT_NE(w.buffer, nullptr);

    // Across the left side at row 150 and down the bottom at column 300:
    // 4 pixels of 0, 4 of colour 4, then the panel in 0 up to the text.
    const int left[] = {9, 0, 0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 0, 0};  // columns 3..16
    for (int i = 0; i < 14; i++)
        EXPECT_EQ(pixel(3 + i, 150), left[i]) << "column " << 3 + i;
    const int bottom[] = {0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 0, 9};  // rows 271..285
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(pixel(300, 271 + i), bottom[i]) << "row " << 271 + i;
    EXPECT_EQ(count_color(621, 100, 624, 100, 4), 4) << "the band on the right";
    EXPECT_EQ(pixel(629, 100), 9);
    EXPECT_EQ(count_color(16, 32, 615, 271, 0), 600 * 240) << "text area cleared";

    gfx::_settextcolor(8);
    gfx::_outtext("first");
    EXPECT_EQ(cell_text(3, 3, 8), "first ") << "text starts at the window's first cell";
    close_window(&w);
    EXPECT_EQ(w.buffer, nullptr);
}

TEST(PopupWindow, OpenAndCloseGiveBackEveryPixelAndCell)
{
    program_screen();
    const auto before = snapshot();
    const std::string cells_before = cells();

    text_wind w = help_window();
    open_window(&w);
    // Opening must change the screen; closing, even after 40 lines that wrap and scroll, must give
    // back every pixel and every text cell.
    EXPECT_NE(snapshot(), before);
    close_window(&w);
    EXPECT_TRUE(snapshot() == before) << differences(before, snapshot());

    open_window(&w);
    gfx::_settextcolor(11);
    for (int i = 0; i < 40; i++)
        gfx::_outtext("a help line that is longer than the window is wide, so that it wraps\n");
    close_window(&w);
    EXPECT_TRUE(snapshot() == before) << differences(before, snapshot());
    EXPECT_EQ(cells(), cells_before);
}

TEST(PopupWindow, TextNeverLeavesTheTextArea)
{
    program_screen();
    text_wind w{};
    w.start_col = 20;
    w.start_row = 6;
    w.end_col = 30;
    w.end_row = 9;
    open_window(&w);
    // This snapshot is taken after opening, so any later change outside the half-open text area
    // [xsp, xep) by [ysp, yep) comes from the text itself.
    const auto framed = snapshot();
    gfx::_settextcolor(14);
    for (int i = 0; i < 30; i++)
        gfx::_outtext("0123456789abcdefghijklmnopqrstuvwxyz\n");
    const auto after = snapshot();
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const bool text_area = x >= w.xsp && x < w.xep && y >= w.ysp && y < w.yep;
            if (!text_area) {
                ASSERT_EQ(after[y * 640 + x], framed[y * 640 + x]) << x << "," << y;
            }
        }
    EXPECT_GT(count_color(w.xsp, w.ysp, w.xep - 1, w.yep - 1, 14), 100);
    close_window(&w);
}

TEST(PopupWindow, NestedWindowsClosedInReverseOrder)
{
    program_screen();
    const auto before = snapshot();
    text_wind a = help_window();
    open_window(&a);
    gfx::_outtext("outer window");
    const auto with_a = snapshot();
    text_wind b{};
    b.start_col = 50;
    b.start_row = 10;
    b.end_col = 79;
    b.end_row = 29;
    // The inner window overlaps the outer one and runs past it; closed in reverse order, each
    // close restores the screen as it was when that window opened.
    open_window(&b);
    gfx::_outtext("inner window");
    close_window(&b);
    EXPECT_TRUE(snapshot() == with_a) << differences(with_a, snapshot());
    close_window(&a);
    EXPECT_TRUE(snapshot() == before) << differences(before, snapshot());
}

TEST(PopupWindow, WithoutMemoryNothingIsSavedOrRestoredAndNothingFaults)
{
    program_screen();
    text_wind w{};
    w.start_col = 2;
    w.start_row = 2;
    // With end cells far off the screen no image is saved: buffer stays null and imagesize 0, yet
    // text can still be written.
    w.end_col = 3000;
    w.end_row = 1500;
    open_window(&w);
    EXPECT_EQ(w.buffer, nullptr);
    EXPECT_EQ(w.imagesize, 0);
    gfx::_outtext("still usable");
    const auto opened = snapshot();
    close_window(&w);
    EXPECT_TRUE(snapshot() == opened) << "nothing comes back from a missing image";
    // A second close of a window with no image changes nothing and faults nowhere.
    close_window(&w);
    EXPECT_EQ(w.buffer, nullptr);
}

TEST(PopupPrompt, BoxCentredOnTheCellAndGoneWithTheWindow)
{
    program_screen();
    ASSERT_TRUE(register_shipped_fonts()) << "the shipped raster font file is missing or unusable";
    const char* prompt = "PgDn=more  Esc=quit";
    // The prompt is measured in the 9 by 7 font, whose width and ascent the box must match.
    setfont(9, 7);
    const int len = gfx::_getgtextextent(prompt);
    const int asc = fi.ascent;
    const auto before = snapshot();

    text_wind w = help_window();
    open_window(&w);
    setfont(7, 5);
    more_wind(18, 40, prompt);
    // Cell row 18, column 40 has its centre at pixel (39 * 8 + 4, 17 * 16 + 8) = (316, 280); the
    // box spans len + 1 columns centred there and asc + 1 rows, starting 2 rows above a centred
    // start.
    const int x_pix = 316 - len / 2, y_pix = 280 - asc / 2 - 2;
    int x1 = 640, y1 = 480, x2 = -1, y2 = -1, ink = 0;
    for (int y = 20; y <= 284; y++)  // the window's saved rectangle, now its frame
        for (int x = 4; x <= 628; x++) {
            // The open window has blanked the plot's lines inside this rectangle, so colour 5 here
            // can only be the prompt box.
            if (pixel(x, y) == 5) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
            ink += pixel(x, y) == 8;
        }
    EXPECT_EQ(x1, x_pix);
    EXPECT_EQ(y1, y_pix);
    EXPECT_EQ(x2, x_pix + len);
    EXPECT_EQ(y2, y_pix + asc);
    EXPECT_GT(ink, 10) << "the prompt text is written in colour 8";

    // The font left current after more_wind matches the 13 by 10 font in ascent and pixel size.
    const gfx::_fontinfo after_prompt = fi;
    setfont(13, 10);
    EXPECT_EQ(after_prompt.ascent, fi.ascent) << "the 13 x 10 font is current";
    EXPECT_EQ(after_prompt.pixheight, fi.pixheight);
    EXPECT_EQ(after_prompt.pixwidth, fi.pixwidth);

    // The prompt box lies within the saved rectangle, so closing the window removes it too and
    // brings back the screen from before the window opened.
    close_window(&w);
    EXPECT_TRUE(snapshot() == before) << differences(before, snapshot());
}
