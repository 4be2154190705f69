// Text-screen services: they act on the program's own text pages (the
// display page, per-page cursors, a blank page 0), never on the terminal.
#include <gtest/gtest.h>

#include <cstring>

#include "scr_lib.h"

// Every page is filled with 'q' in attribute 0x1E, and the cursors on pages 0 and 3 are moved, so
// the start-up sequence below has something to undo on more than one page.
TEST(TextScreen, StartUpResetLeavesPageZeroShownBlankWithTheCursorHome)
{
    reset_text_screen();
    std::memset(text_screen.chars, 'q', sizeof text_screen.chars);
    std::memset(text_screen.attrs, 0x1E, sizeof text_screen.attrs);
    setpage(3);
    setcurs(7, 9, 0);
    setcurs(4, 4, 3);

    // The start-up order: show page 0, home its cursor, then clear. clearscr acts only on the
    // shown page, so page 3 keeps its 'q' cells and its cursor at 4,4.
    setpage(0);
    setcurs(0, 0, 0);
    clearscr();
    EXPECT_EQ(text_screen.active_page, 0);
    EXPECT_EQ(text_screen.cursor_row[0], 0);
    EXPECT_EQ(text_screen.cursor_col[0], 0);
    EXPECT_EQ(text_screen.cursor_row[3], 4) << "another page keeps its cursor";
    for (int r = 0; r < TEXT_PAGE_ROWS; r++)
        for (int c = 0; c < TEXT_PAGE_COLS; c++) {
            ASSERT_EQ(text_screen.chars[0][r][c], ' ') << r << "," << c;
            ASSERT_EQ(text_screen.attrs[0][r][c], 7) << r << "," << c;
        }
    EXPECT_EQ(text_screen.chars[3][0][0], 'q') << "only the shown page is cleared";
}

TEST(TextScreen, PagesAndPositionsOutsideTheScreenAreIgnoredOrLimited)
{
    reset_text_screen();
    // Page 8 is beyond the last page, so the call is ignored and page 0 stays shown.
    setpage(8);
    EXPECT_EQ(text_screen.active_page, 0);
    // An out-of-range page makes the whole cursor call a no-op, not a move on some other page.
    setcurs(1, 1, 200);
    EXPECT_EQ(text_screen.cursor_row[0], 0);
    // Positions past the edge are clamped to the last row and column of the page (24, 79), not
    // wrapped.
    setcurs(255, 255, 2);
    EXPECT_EQ(text_screen.cursor_row[2], 24);
    EXPECT_EQ(text_screen.cursor_col[2], 79);
}
