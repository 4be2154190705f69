// Inside the software screen only: the one state record that its modules
// (mode and palette, drawing, text windows, saved images) share.
#pragma once

#include <cmath>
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
    // Graphics position in screen pixels; integral values, any size. While
    // it lies within NEAR_PIXELS of the origin (pos_near) it is also kept as
    // integers, and lines from it to a near point need no long double.
    long double pos_x, pos_y;
    bool pos_near;
    int64_t near_x, near_y;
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

// Pixel positions within this distance of the origin are drawn to with
// integer steps alone; products of two such distances fit 64 bits.
constexpr double NEAR_PIXELS = 536870912.0;  // 2^29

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

// ----------------------------------------------------------------------------
// Inline functions: the world-to-pixel mapping of near points (every line
// of a picture goes through them)
// ----------------------------------------------------------------------------

// Rounds down to an integer, for |v| within 2^62.
inline int64_t floor_to_int(double v)
{
    const int64_t i = static_cast<int64_t>(v);
    return static_cast<double>(i) > v ? i - 1 : i;
}

inline bool within_near(int64_t v)
{
    return v >= -static_cast<int64_t>(NEAR_PIXELS) && v <= static_cast<int64_t>(NEAR_PIXELS);
}

// The pixel of world_to_screen_x or _y as an integer, when it lies within
// NEAR_PIXELS; false otherwise.
// NOTE: the same values as world_to_screen_x and _y, worked out in integers
// from the rounded-down double: the sums those make in double are exact
// whenever the result lies within NEAR_PIXELS, which needs the rounded
// value within 2^30 first (anything farther, or NaN, is not near).
inline bool world_to_near_x(double wx, int64_t* px)
{
    const world_map& w = SCREEN.world;
    const double u = w.window_set ? (wx - w.wx1) * w.xratio + 1.0 : wx;
    if (!(std::fabs(u) <= 2 * NEAR_PIXELS))
        return false;
    const int64_t v = w.window_set ? w.base_x + floor_to_int(u) - 1 : SCREEN.viewport.x1 + floor_to_int(u);
    if (!within_near(v))
        return false;
    *px = v;
    return true;
}

inline bool world_to_near_y(double wy, int64_t* py)
{
    const world_map& w = SCREEN.world;
    const double u = w.window_set ? (wy - w.wy1) * w.yratio : wy;
    if (!(std::fabs(u) <= 2 * NEAR_PIXELS))
        return false;
    const int64_t steps = floor_to_int(u);
    const int64_t v = !w.window_set ? SCREEN.viewport.y1 + steps : w.y_up ? w.base_y - steps : w.base_y + steps;
    if (!within_near(v))
        return false;
    *py = v;
    return true;
}

}  // namespace screen_internal
