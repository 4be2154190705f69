// Coordinates of the software screen: the viewport, the clip region and the
// world window with its mapping from world coordinates to screen pixels.
#include <algorithm>
#include <cmath>

#include "graph.h"
#include "screen_state.h"

using namespace screen_internal;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static pixel_rect ordered_rect(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

static pixel_rect limit_to_screen(pixel_rect r)
{
    return {std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, gfx::SCREEN_WIDTH - 1),
            std::min(r.y2, gfx::SCREEN_HEIGHT - 1)};
}

// The world window spans the viewport's pixels on the screen, edge to edge:
// its left edge falls on the first column, its right edge on the last.
// NOTE: with the program's viewport (0, 0, 640, 480) that is columns 0 to 639
// and rows 479 (bottom) to 0 (top): rows are exactly those of the plot
// frame's conv_ypix, columns exactly one left of its conv_xpix, for every
// point of the window. Points outside continue the same line (no mirroring).
static void update_world_map()
{
    world_map& w = SCREEN.world;
    pixel_rect span = limit_to_screen(SCREEN.viewport);
    if (span.x1 > span.x2 || span.y1 > span.y2)
        span = SCREEN.viewport;
    if (!w.window_set)
        return;
    w.xratio = (span.x2 - span.x1) / (w.wx2 - w.wx1);
    w.yratio = (span.y2 - span.y1) / (w.wy2 - w.wy1);
    w.base_x = span.x1;
    w.base_y = w.y_up ? span.y2 : span.y1;
}

// ----------------------------------------------------------------------------
// Public functions: viewport, window, clip region
// ----------------------------------------------------------------------------

namespace gfx {

// The viewport's corner (x1, y1) becomes the origin of pixel coordinates and
// the clip region is the viewport, limited to the screen.
void _setviewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    SCREEN.viewport = ordered_rect(x1, y1, x2, y2);
    SCREEN.clip = limit_to_screen(SCREEN.viewport);
    update_world_map();
}

// Maps the world window onto the viewport; finvert true puts (wx1, wy1) at
// the bottom-left with y upwards. Returns 0 and changes nothing for a window
// without width or height or with a coordinate that is not finite.
int16_t _setwindow(int16_t finvert, double wx1, double wy1, double wx2, double wy2)
{
    if (!std::isfinite(wx1) || !std::isfinite(wy1) || !std::isfinite(wx2) || !std::isfinite(wy2))
        return 0;
    if (wx1 == wx2 || wy1 == wy2 || !std::isfinite(wx2 - wx1) || !std::isfinite(wy2 - wy1))
        return 0;
    world_map& w = SCREEN.world;
    w.window_set = true;
    w.y_up = finvert != 0;
    w.wx1 = wx1;
    w.wy1 = wy1;
    w.wx2 = wx2;
    w.wy2 = wy2;
    update_world_map();
    return 1;
}

// Later drawing is clipped to the rectangle (screen pixels, corners in any
// order) limited to the screen; a rectangle wholly off screen clips all.
void _setcliprgn(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    SCREEN.clip = limit_to_screen(ordered_rect(x1, y1, x2, y2));
}

}  // namespace gfx

// ----------------------------------------------------------------------------
// Public functions: shared inside the screen
// ----------------------------------------------------------------------------

namespace screen_internal {

void reset_coordinates()
{
    SCREEN.viewport = {0, 0, gfx::SCREEN_WIDTH - 1, gfx::SCREEN_HEIGHT - 1};
    SCREEN.clip = SCREEN.viewport;
    SCREEN.world = world_map{};
}

// NOTE: floor(t + 1) - 1 rather than floor(t), so that the column is one left
// of conv_xpix's truncation of t + 1 even where adding 1 rounds. Values too
// large for a double are mapped in long double, so none overflows.
long double world_to_screen_x(double wx)
{
    const world_map& w = SCREEN.world;
    if (!w.window_set)
        return SCREEN.viewport.x1 + std::floor(static_cast<long double>(wx));
    const double t = (wx - w.wx1) * w.xratio;
    if (std::isfinite(t))
        return w.base_x + std::floor(t + 1.0) - 1.0;
    return w.base_x + std::floor((static_cast<long double>(wx) - w.wx1) * w.xratio);
}

long double world_to_screen_y(double wy)
{
    const world_map& w = SCREEN.world;
    if (!w.window_set)
        return SCREEN.viewport.y1 + std::floor(static_cast<long double>(wy));
    const double t = (wy - w.wy1) * w.yratio;
    long double steps = std::isfinite(t)
                            ? static_cast<long double>(std::floor(t))
                            : std::floor((static_cast<long double>(wy) - w.wy1) * w.yratio);
    return w.y_up ? w.base_y - steps : w.base_y + steps;
}

}  // namespace screen_internal
