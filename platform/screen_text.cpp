// Text windows of the software screen: a window on the 8 x 16 cell grid with
// its text position and colour, _outtext with wrapping and scrolling.
#include <algorithm>
#include <cstring>

#include "graph.h"
#include "screen_internal.h"
#include "screen_state.h"
#include "text_font_8x16.h"

using namespace screen_internal;
using gfx::CELL_HEIGHT;
using gfx::CELL_WIDTH;

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

constexpr int16_t DEFAULT_TEXT_COLOR = 15;
constexpr int16_t CLEAR_SCREEN = 0;    // _GCLEARSCREEN: the whole screen
constexpr int16_t CLEAR_VIEWPORT = 1;  // _GVIEWPORT: the viewport

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static int window_rows()
{
    return SCREEN.win_r2 - SCREEN.win_r1 + 1;
}

static int window_cols()
{
    return SCREEN.win_c2 - SCREEN.win_c1 + 1;
}

// The window's pixels, both corners inclusive.
static pixel_rect window_pixels()
{
    return {(SCREEN.win_c1 - 1) * CELL_WIDTH, (SCREEN.win_r1 - 1) * CELL_HEIGHT,
            SCREEN.win_c2 * CELL_WIDTH - 1, SCREEN.win_r2 * CELL_HEIGHT - 1};
}

// Draws one character opaque (text colour on index 0) in a screen cell,
// both 0-based, and records it.
static void draw_cell(int row, int col, unsigned char ch)
{
    const uint8_t* glyph = text_font_8x16[ch];
    const auto ink = static_cast<uint8_t>(SCREEN.text_color);
    for (int y = 0; y < CELL_HEIGHT; y++) {
        uint8_t* dst = &SCREEN.pixels[row * CELL_HEIGHT + y][col * CELL_WIDTH];
        for (int x = 0; x < CELL_WIDTH; x++)
            dst[x] = (glyph[y] & (0x80 >> x)) ? ink : 0;
    }
    SCREEN.cells[row][col] = static_cast<char>(ch);
}

// Moves the window's contents up one text row and blanks its last row.
static void scroll_window_up()
{
    const pixel_rect w = window_pixels();
    const size_t width = static_cast<size_t>(w.x2 - w.x1 + 1);
    for (int y = w.y1; y + CELL_HEIGHT <= w.y2; y++)
        std::memmove(&SCREEN.pixels[y][w.x1], &SCREEN.pixels[y + CELL_HEIGHT][w.x1], width);
    for (int y = w.y2 - CELL_HEIGHT + 1; y <= w.y2; y++)
        std::memset(&SCREEN.pixels[y][w.x1], 0, width);

    const size_t cols = static_cast<size_t>(window_cols());
    for (int r = SCREEN.win_r1 - 1; r < SCREEN.win_r2 - 1; r++)
        std::memmove(&SCREEN.cells[r][SCREEN.win_c1 - 1], &SCREEN.cells[r + 1][SCREEN.win_c1 - 1], cols);
    std::memset(&SCREEN.cells[SCREEN.win_r2 - 1][SCREEN.win_c1 - 1], ' ', cols);
}

// Start of the next row, scrolling when the position is on the last row.
static void new_line()
{
    SCREEN.text_col = 1;
    SCREEN.wrap_pending = false;
    if (SCREEN.text_row < window_rows())
        SCREEN.text_row++;
    else
        scroll_window_up();
}

// Writes one printable character at the text position and advances it.
static void put_char(unsigned char ch)
{
    if (SCREEN.wrap_pending)
        new_line();
    draw_cell(SCREEN.win_r1 + SCREEN.text_row - 2, SCREEN.win_c1 + SCREEN.text_col - 2, ch);
    if (SCREEN.text_col < window_cols())
        SCREEN.text_col++;
    else
        SCREEN.wrap_pending = true;
}

static void clear_window()
{
    const pixel_rect w = window_pixels();
    fill_screen_rect(w, 0);
    clear_cells_covered(w);
    SCREEN.text_row = 1;
    SCREEN.text_col = 1;
    SCREEN.wrap_pending = false;
}

// ----------------------------------------------------------------------------
// Public functions: text windows
// ----------------------------------------------------------------------------

namespace gfx {

// Text window from screen row r1, column c1 to row r2, column c2 (1-based,
// corners in any order, limited to the 30 x 80 grid). The text position goes
// to the window's first row and column.
void _settextwindow(int16_t r1, int16_t c1, int16_t r2, int16_t c2)
{
    const auto row = [](int r) { return std::clamp(r, 1, TEXT_ROWS); };
    const auto col = [](int c) { return std::clamp(c, 1, TEXT_COLS); };
    SCREEN.win_r1 = row(std::min(r1, r2));
    SCREEN.win_r2 = row(std::max(r1, r2));
    SCREEN.win_c1 = col(std::min(c1, c2));
    SCREEN.win_c2 = col(std::max(c1, c2));
    SCREEN.text_row = 1;
    SCREEN.text_col = 1;
    SCREEN.wrap_pending = false;
}

// Clears the text window (_GWINDOW), the viewport or the whole screen to
// colour index 0; the text position goes to the window's first cell.
void _clearscreen(int16_t area)
{
    if (area == _GWINDOW) {
        clear_window();
        return;
    }
    if (area == CLEAR_SCREEN) {
        fill_screen_rect({0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1}, 0);
        std::memset(SCREEN.cells, ' ', sizeof SCREEN.cells);
    } else if (area == CLEAR_VIEWPORT) {
        fill_screen_rect(SCREEN.viewport, 0);
        clear_cells_covered(SCREEN.viewport);
    } else {
        return;
    }
    SCREEN.text_row = 1;
    SCREEN.text_col = 1;
    SCREEN.wrap_pending = false;
}

// Moves the text position (1-based within the window, limited to it) and
// returns the previous one.
rccoord _settextposition(int16_t row, int16_t col)
{
    const rccoord previous = _gettextposition();
    SCREEN.text_row = std::clamp<int>(row, 1, window_rows());
    SCREEN.text_col = std::clamp<int>(col, 1, window_cols());
    SCREEN.wrap_pending = false;
    return previous;
}

// NOTE: after the last column of a row was written the column reads one past
// the window's width until the next character wraps to the next row; so
// "column - 1" stands on the character just written, as the line editor
// expects.
rccoord _gettextposition()
{
    const int col = SCREEN.wrap_pending ? SCREEN.text_col + 1 : SCREEN.text_col;
    return {static_cast<int16_t>(SCREEN.text_row), static_cast<int16_t>(col)};
}

int16_t _settextcolor(int16_t index)
{
    const int16_t previous = SCREEN.text_color;
    SCREEN.text_color = static_cast<int16_t>(index & (NUM_COLORS - 1));
    return previous;
}

int16_t _gettextcolor()
{
    return SCREEN.text_color;
}

// Writes text at the text position: '\n' starts the next row, '\r' the
// current one; a full row wraps to the next and the last row scrolls the
// window up. Other control bytes show as blank cells.
void _outtext(const char* text)
{
    if (!text)
        return;
    for (const char* p = text; *p; p++) {
        const auto ch = static_cast<unsigned char>(*p);
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            SCREEN.text_col = 1;
            SCREEN.wrap_pending = false;
        } else {
            put_char(ch);
        }
    }
    mark_changed();
}

}  // namespace gfx

// ----------------------------------------------------------------------------
// Public functions: shared inside the screen
// ----------------------------------------------------------------------------

namespace screen_internal {

void reset_text_state()
{
    SCREEN.win_r1 = 1;
    SCREEN.win_c1 = 1;
    SCREEN.win_r2 = gfx::TEXT_ROWS;
    SCREEN.win_c2 = gfx::TEXT_COLS;
    SCREEN.text_row = 1;
    SCREEN.text_col = 1;
    SCREEN.wrap_pending = false;
    SCREEN.text_color = DEFAULT_TEXT_COLOR;
}

void clear_cells_covered(pixel_rect r)
{
    // First and last cells wholly inside, limited to the grid.
    const int c1 = std::max((r.x1 + CELL_WIDTH - 1) / CELL_WIDTH, 0);
    const int r1 = std::max((r.y1 + CELL_HEIGHT - 1) / CELL_HEIGHT, 0);
    const int c2 = std::min((r.x2 + 1) / CELL_WIDTH - 1, gfx::TEXT_COLS - 1);
    const int r2 = std::min((r.y2 + 1) / CELL_HEIGHT - 1, gfx::TEXT_ROWS - 1);
    for (int row = r1; row <= r2; row++)
        for (int col = c1; col <= c2; col++)
            SCREEN.cells[row][col] = ' ';
}

}  // namespace screen_internal
