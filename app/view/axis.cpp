// Axis triad: the three co-ordinate axes across the scene, with a small
// cross at every whole unit, drawn through the current view.
#include <cmath>
#include <cstdint>

#include "3d_g_lib.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr int16_t X_AXIS_COLOR = 1;
constexpr int16_t Y_AXIS_COLOR = 3;
constexpr int16_t Z_AXIS_COLOR = 2;

// Tick positions are counted in 16 bits: a scene that reaches beyond this
// many units from the origin gets ticks every 10, 100, ... units instead.
constexpr double TICK_COUNTER_LIMIT = 32768.0;

// Whole multiples of step from lo (truncated toward zero) up to hi inclusive.
struct tick_range {
    double step;
    int64_t first;
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// False when the extent is not finite (nothing sensible to mark).
static bool find_ticks(double lo, double hi, tick_range* tr)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    double reach = std::fmax(std::fabs(lo), std::fabs(hi));
    tr->step = 1.0;
    while (reach / tr->step >= TICK_COUNTER_LIMIT)
        tr->step *= 10.0;
    tr->first = static_cast<int64_t>(std::trunc(lo / tr->step));
    return true;
}

static void draw_axis_line(double x1, double y1, double z1, double x2, double y2, double z2,
                           int16_t color)
{
    point4 axis[2] = {{x1, y1, z1, 0.0}, {x2, y2, z2, 1.0}};
    poly_line_3d(axis, 2, color);
}

static void draw_tick_line(double x1, double y1, double z1, double x2, double y2, double z2,
                           int16_t color)
{
    move3d(x1, y1, z1);
    draw3d(x2, y2, z2, color);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Draws the x axis in red, y in yellow and z in green across the scene, each
// with a tick cross 2 % of the scene long at every whole unit.
void draw_axis_3d()
{
    double tx = (xwe - xws) / 100.0;
    double ty = (ywe - yws) / 100.0;
    double tz = (zwe - zws) / 100.0;

    draw_axis_line(xws, 0, 0, xwe, 0, 0, X_AXIS_COLOR);
    draw_axis_line(0, yws, 0, 0, ywe, 0, Y_AXIS_COLOR);
    draw_axis_line(0, 0, zws, 0, 0, zwe, Z_AXIS_COLOR);

    tick_range tr;
    if (find_ticks(xws, xwe, &tr))
        for (int64_t k = tr.first; k * tr.step <= xwe; k++) {
            double x = k * tr.step;
            draw_tick_line(x, ty, 0, x, -ty, 0, X_AXIS_COLOR);
            draw_tick_line(x, 0, tz, x, 0, -tz, X_AXIS_COLOR);
        }
    if (find_ticks(yws, ywe, &tr))
        for (int64_t k = tr.first; k * tr.step <= ywe; k++) {
            double y = k * tr.step;
            draw_tick_line(tx, y, 0, -tx, y, 0, Y_AXIS_COLOR);
            draw_tick_line(0, y, tz, 0, y, -tz, Y_AXIS_COLOR);
        }
    if (find_ticks(zws, zwe, &tr))
        for (int64_t k = tr.first; k * tr.step <= zwe; k++) {
            double z = k * tr.step;
            draw_tick_line(tx, 0, z, -tx, 0, z, Z_AXIS_COLOR);
            draw_tick_line(0, ty, z, 0, -ty, z, Z_AXIS_COLOR);
        }
}
