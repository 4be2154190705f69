// Inside the software screen only: the one state record that its modules
// (mode and palette, drawing, text windows, saved images) share.
#pragma once

#include <cstdint>

#include "graph.h"

namespace screen_internal {

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A rectangle of pixels, both corners inclusive; empty when x1 > x2 or y1 > y2.
struct pixel_rect {
    int x1, y1, x2, y2;
};

// World window to screen pixels, derived from _setwindow and _setviewport.
// Without a window, world coordinates are pixels from the viewport origin.
struct world_map {
    bool window_set;
    bool y_up;
    double wx1, wy1, wx2, wy2;
    double xratio, yratio;
    int base_x, base_y;
};

struct screen_state {
    uint8_t pixels[gfx::SCREEN_HEIGHT][gfx::SCREEN_WIDTH];
    uint8_t palette[gfx::NUM_COLORS][3];  // red, green, blue on 0..63
    char cells[gfx::TEXT_ROWS][gfx::TEXT_COLS];
    bool graphics;
    uint64_t generation;

    int16_t color;
    // Graphics position in screen pixels; integral values, any size.
    long double pos_x, pos_y;
    pixel_rect viewport;  // as given, in screen pixels (may reach off screen)
    pixel_rect clip;      // always within the screen, possibly empty
    world_map world;

    // Text window in 1-based screen rows and columns, and the text position
    // in 1-based window rows and columns. wrap_pending: the last column of the
    // row was written; the next character goes to the start of the next row.
    int win_r1, win_c1, win_r2, win_c2;
    int text_row, text_col;
    bool wrap_pending;
    int16_t text_color;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern screen_state SCREEN;

// ----------------------------------------------------------------------------
// Functions shared by the screen's modules
// ----------------------------------------------------------------------------

// Text windows back to the full grid, position 1,1, default text colour.
void reset_text_state();
// Viewport, clip region and world window back to the whole screen.
void reset_coordinates();
// Screen pixel of a world coordinate: integral, any size, NaN stays NaN.
long double world_to_screen_x(double wx);
long double world_to_screen_y(double wy);
// Sets every pixel of the rectangle (limited to the screen) to a colour.
void fill_screen_rect(pixel_rect r, int color);
// Blanks the text cells that lie wholly inside the pixel rectangle.
void clear_cells_covered(pixel_rect r);

}  // namespace screen_internal
