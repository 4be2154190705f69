// The three BIOS video services the program uses before the graphics mode,
// acting on the program's own text-mode pages instead of a video adapter.
#include <algorithm>
#include <cstring>

#include "scr_lib.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

text_screen_state text_screen;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Set cursor position (service 02h) of a display page; a page that does not
// exist is ignored and the position is limited to the 25 x 80 page.
void setcurs(uint8_t row, uint8_t col, uint8_t page)
{
    if (page >= TEXT_PAGES)
        return;
    text_screen.cursor_row[page] = std::min<uint8_t>(row, TEXT_PAGE_ROWS - 1);
    text_screen.cursor_col[page] = std::min<uint8_t>(col, TEXT_PAGE_COLS - 1);
}

// Select active display page (service 05h); a page that does not exist is
// ignored.
void setpage(uint8_t page)
{
    if (page < TEXT_PAGES)
        text_screen.active_page = page;
}

// Scroll window up by 0 lines (service 06h): blanks rows 0 to 24, columns 0
// to 79 of the active page with attribute 7.
void clearscr()
{
    const uint8_t page = text_screen.active_page;
    std::memset(text_screen.chars[page], ' ', sizeof text_screen.chars[page]);
    std::memset(text_screen.attrs[page], TEXT_ATTR_NORMAL, sizeof text_screen.attrs[page]);
}

void reset_text_screen()
{
    text_screen = text_screen_state{};
}
