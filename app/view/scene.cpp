// Scene set-up: the world extents of the structure, the graphics screen with
// its plot frame and title, and the command text window.
#include <cmath>
#include <limits>

#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "scr_lib.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr double SCENE_MARGIN = 1.1;
// Largest co-ordinate taken when every co-ordinate of the structure is 0:
// the scene of a structure reaching one unit, with ticks at -1, 0 and 1.
constexpr double EMPTY_SCENE_REACH = 1.0;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

double xws = 0.0, xwe = 0.0;
double yws = 0.0, ywe = 0.0;
double zws = 0.0, zwe = 0.0;
int16_t x_res = 0, y_res = 0;
int16_t num_cols = 0;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Half-side of the scene cube: 110 % of the largest absolute co-ordinate.
// A structure all at 0 is taken to reach one unit and an infinite co-ordinate
// to be the largest float, so the world window always has a positive size.
// NOTE: extents still at their start values (lo above hi) mean that no record
// had a centre that converted; such records lie at 0.
static double scene_half_side(float lo, float hi)
{
    if (lo > hi)
        return SCENE_MARGIN * EMPTY_SCENE_REACH;
    double m = std::fmax(std::fabs(static_cast<double>(lo)), std::fabs(static_cast<double>(hi)));
    if (std::isnan(m) || m == 0.0)
        m = EMPTY_SCENE_REACH;
    if (std::isinf(m))
        m = std::numeric_limits<float>::max();
    return SCENE_MARGIN * m;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Sets the scene extents, opens the graphics screen, draws the empty plot
// frame with the title and prepares the command text window.
void initial_nec_graphics()
{
    const int16_t linecolor = 7;
    const int16_t fontcolor = 9;
    const int16_t fill_color = 8;
    const int16_t fill = 0;
    const long backgrnd_col = 0;

    xwe = scene_half_side(minval, maxval);
    ywe = zwe = xwe;
    xws = yws = zws = -xwe;

    setpage(0);
    setcurs(0, 0, 0);
    clearscr();
    init_gr(rgb_palette_arr, backgrnd_col, &num_cols);
    setfont(7, 5);
    frame(linecolor, fill_color, fill, xws, xwe, yws, ywe, &x_res, &y_res);
    label_plot(fontcolor, "TRELLIS V1.0");
    gfx::_setcolor(linecolor);
    gfx::_settextwindow(2, 2, 25, 16);
    gfx::_clearscreen(gfx::_GWINDOW);
    clip_on_off(1);
}
