// Text windows of the software screen: glyphs drawn opaque in their cells,
// positions within the window, wrapping, scrolling, clearing, the text-cell
// record, and the shipped 8 x 16 font.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graph.h"
#include "screen_test_util.h"
#include "text_font_8x16.h"

using namespace gfx;
using namespace screen_test;

namespace {

// True when the screen cell (1-based row, column) shows the character in
// the colour on index 0, pixel for pixel.
::testing::AssertionResult cell_shows(int row, int col, unsigned char ch, int color)
{
    // Each glyph row is one byte whose bit 7 is the leftmost pixel, so 0x80 >> x picks column x.
    // The expected background is 0 in every cell.
    for (int y = 0; y < CELL_HEIGHT; y++)
        for (int x = 0; x < CELL_WIDTH; x++) {
            const int want = (text_font_8x16[ch][y] & (0x80 >> x)) ? color : 0;
            const int got = pixel((col - 1) * CELL_WIDTH + x, (row - 1) * CELL_HEIGHT + y);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "cell " << row << "," << col << " pixel " << x << "," << y << " is "
                       << got << ", expected " << want << " for '" << ch << "'";
        }
    return ::testing::AssertionSuccess();
}

// Paints the whole screen in a colour so that opaque drawing shows.
void paint_screen(int color)
{
    // A filled rectangle over the whole 640 x 480 screen.
    _setcolor(static_cast<int16_t>(color));
    _rectangle(_GFILLINTERIOR, 0, 0, 639, 479);
}

}  // namespace

TEST(TextFont, PrintableGlyphsAreDistinctAndSpaceIsBlank)
{
    std::set<std::vector<uint8_t>> shapes;
    // '!' to '~' is 94 characters; the set drops duplicates, so a size of 94 means no two glyphs
    // are alike.
    for (int ch = '!'; ch <= '~'; ch++) {
        std::vector<uint8_t> rows(text_font_8x16[ch], text_font_8x16[ch] + 16);
        int ink = 0;
        for (uint8_t r : rows)
            ink += r != 0;
        EXPECT_GT(ink, 0) << "glyph of '" << static_cast<char>(ch) << "' is empty";
        shapes.insert(rows);
    }
    EXPECT_EQ(shapes.size(), 94u) << "every printable character has its own glyph";
    for (int y = 0; y < 16; y++) {
        EXPECT_EQ(text_font_8x16[' '][y], 0);
        EXPECT_EQ(text_font_8x16['\n'][y], 0);
    }
    // '_' sits low in the cell, the apostrophe high: the glyphs are placed
    // on a common baseline rather than each at the top.
    EXPECT_EQ(text_font_8x16['_'][0] | text_font_8x16['_'][1] | text_font_8x16['_'][2], 0);
    EXPECT_NE(text_font_8x16['_'][12] | text_font_8x16['_'][13] | text_font_8x16['_'][14], 0);
    EXPECT_NE(text_font_8x16['\''][2] | text_font_8x16['\''][3] | text_font_8x16['\''][4], 0);
}

TEST(TextWindow, CharactersAreDrawnOpaqueAtTheWindowPosition)
{
    fresh_graphics_screen();
    paint_screen(9);
    // Text positions are 1-based and relative to the window.
    _settextwindow(4, 6, 2, 3);  // corners in any order: rows 2..4, columns 3..6
    _settextcolor(12);
    _outtext("Ab");
    EXPECT_TRUE(cell_shows(2, 3, 'A', 12));
    EXPECT_TRUE(cell_shows(2, 4, 'b', 12));
    // Screen column 5 starts at x = 32 and row 2 at y = 16: the cell just after 'b'.
    EXPECT_EQ(pixel(16 + 16, 16), 9) << "the next cell is untouched";
    EXPECT_EQ(_gettextposition().row, 1);
    EXPECT_EQ(_gettextposition().col, 3);

    // Returns the position held before the move.
    const rccoord before = _settextposition(3, 2);
    EXPECT_EQ(before.row, 1);
    EXPECT_EQ(before.col, 3);
    _outtext("x");
    // Window row 3 and column 2 are screen row 4 and column 4.
    EXPECT_TRUE(cell_shows(4, 4, 'x', 12)) << "row 3, column 2 of the window";
    EXPECT_EQ(cell_text(4, 3, 6), " x  ");

    // Out-of-range values are clamped to the last row and the first column.
    _settextposition(99, -5);
    EXPECT_EQ(_gettextposition().row, 3) << "limited to the window";
    EXPECT_EQ(_gettextposition().col, 1);
}

TEST(TextWindow, WrapsAtTheRightEdgeAndScrollsAtTheBottom)
{
    fresh_graphics_screen();
    _settextwindow(10, 20, 12, 23);  // 3 rows of 4 columns
    _settextcolor(7);
    _outtext("abcdefg");
    EXPECT_EQ(cell_text(10, 20, 23), "abcd");
    EXPECT_EQ(cell_text(11, 20, 23), "efg ");
    // Column 24 is just right of the window.
    EXPECT_EQ(cell_text(10, 24, 24), " ") << "nothing leaves the window";
    EXPECT_TRUE(cell_shows(11, 20, 'e', 7));

    // A full row followed by a line break moves down one row, not two.
    _outtext("h\n");
    EXPECT_EQ(_gettextposition().row, 3);
    EXPECT_EQ(_gettextposition().col, 1);
    _outtext("1234");
    // A full row leaves the column one past the end; the wrap waits for the next character.
    EXPECT_EQ(_gettextposition().col, 5) << "one past the last column until the next character";
    // The wrap from the bottom row scrolls the window up one row.
    _outtext("5");
    EXPECT_EQ(cell_text(10, 20, 23), "efgh") << "scrolled up one row";
    EXPECT_EQ(cell_text(11, 20, 23), "1234");
    EXPECT_EQ(cell_text(12, 20, 23), "5   ");
    EXPECT_TRUE(cell_shows(10, 20, 'e', 7));
    EXPECT_TRUE(cell_shows(11, 23, '4', 7));
    // Checks a blank cell: the whole cell is in background colour 0.
    EXPECT_TRUE(cell_shows(12, 21, ' ', 7));
}

TEST(TextWindow, ScrollingAndClearingTouchOnlyTheWindow)
{
    fresh_graphics_screen();
    paint_screen(3);
    // 30 rows of 16 pixels and 80 columns of 8 pixels cover the whole screen.
    _settextwindow(1, 1, 30, 80);
    _settextcolor(2);
    _settextposition(5, 10);
    _outtext("outside");
    const std::vector<uint8_t> before = snapshot();

    // Rows 2 and 3, columns 2 to 5: pixels x 8 to 39 and y 16 to 47.
    _settextwindow(2, 2, 3, 5);
    // Each line break on the bottom row scrolls, so only "six" remains, with a blank row below it.
    _outtext("one\ntwo\nsix\n");
    EXPECT_EQ(cell_text(2, 2, 5), "six ");
    EXPECT_EQ(cell_text(3, 2, 5), "    ");
    EXPECT_EQ(cell_text(5, 10, 16), "outside");
    std::vector<uint8_t> after = snapshot();
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const bool in_window = x >= 8 && x < 40 && y >= 16 && y < 48;
            if (!in_window) {
                ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << y;
            }
        }
    // The bottom window row is x 8 to 39 and y 32 to 47: 32 * 16 pixels.
    EXPECT_EQ(count_color(8, 32, 39, 47, 0), 32 * 16) << "the scrolled-in row is blank";

    // Clears only the window and returns the position to its top left cell.
    _clearscreen(_GWINDOW);
    EXPECT_EQ(count_color(8, 16, 39, 47, 0), 32 * 32);
    EXPECT_EQ(cell_text(2, 2, 5), "    ");
    EXPECT_EQ(cell_text(5, 10, 16), "outside");
    EXPECT_EQ(_gettextposition().row, 1);
    EXPECT_EQ(_gettextposition().col, 1);
    after = snapshot();
    EXPECT_EQ(after[7 * 640 + 3], before[7 * 640 + 3]);
    EXPECT_EQ(after[100 * 640 + 200], before[100 * 640 + 200]);

    _clearscreen(0);
    EXPECT_TRUE(lit_pixels().empty());
    EXPECT_EQ(cell_text(5, 10, 16), "       ");
}

TEST(TextCells, RecordAsLinesAndFitAnyBuffer)
{
    fresh_graphics_screen();
    _settextwindow(30, 78, 30, 80);
    _outtext("xyz");
    const std::string all = cells();
    // 30 rows of 80 cells, each row ended by a newline: 81 characters per row.
    ASSERT_EQ(all.size(), 30u * 81u);
    // Row 30 starts at offset 29 * 81, and column 78 is 77 further on.
    EXPECT_EQ(all.substr(29 * 81 + 77, 4), "xyz\n");
    EXPECT_EQ(all.substr(0, 81), std::string(80, ' ') + "\n");

    // At most size - 1 cells are written, followed by a terminator: 5 bytes give the first four
    // cells, and size 1 gives an empty string.
    char small[5];
    screen::text_cells(small, sizeof small);
    EXPECT_STREQ(small, "    ");
    screen::text_cells(small, 1);
    EXPECT_STREQ(small, "");
}
