// Text-screen services used once, in text mode, before the graphics mode is
// set: display page, cursor position, clearing the text screen.
#pragma once

#include <cstdint>

// ----------------------------------------------------------------------------
// Types and module state
// ----------------------------------------------------------------------------

constexpr int TEXT_PAGES = 8;
constexpr int TEXT_PAGE_ROWS = 25;
constexpr int TEXT_PAGE_COLS = 80;
constexpr uint8_t TEXT_ATTR_NORMAL = 7;  // light grey on black

// The program's own text-mode screen that these services act on (never the
// user's terminal): display pages with their cursors, characters and
// attributes.
struct text_screen_state {
    uint8_t active_page;
    uint8_t cursor_row[TEXT_PAGES];
    uint8_t cursor_col[TEXT_PAGES];
    uint8_t chars[TEXT_PAGES][TEXT_PAGE_ROWS][TEXT_PAGE_COLS];
    uint8_t attrs[TEXT_PAGES][TEXT_PAGE_ROWS][TEXT_PAGE_COLS];
};

extern text_screen_state text_screen;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void setcurs(uint8_t row, uint8_t col, uint8_t page);
void setpage(uint8_t page);
void clearscr();
// Back to the start state: page 0, cursors at 0,0, pages zeroed (tests use it).
void reset_text_screen();
