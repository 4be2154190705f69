// The inspected record: drawn highlighted on top of every redraw, so that a
// user sees which segment or patch the command window describes.
#include "3d_g_lib.h"
#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr int16_t HIGHLIGHT_LINE_COLOR = 8;
// Half the side of the box about the middle of the record, in pixels.
constexpr double BOX_HALF_PIXELS = 6.0;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct {
    int record;
} INSPECT = {-1};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The line between two projected points, and the same line moved one pixel
// each way, so that it stands out from the wires about it.
static void draw_thick_line(const point4 a, const point4 b)
{
    const double ux = 1.0 / pixels_per_unit_x();
    const double uy = 1.0 / pixels_per_unit_y();
    const double offsets[5][2] = {{0, 0}, {ux, 0}, {-ux, 0}, {0, uy}, {0, -uy}};
    for (const auto& o : offsets) {
        gfx::_moveto_w(a[0] + o[0], a[1] + o[1]);
        gfx::_lineto_w(b[0] + o[0], b[1] + o[1]);
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void set_inspected_record(int i)
{
    INSPECT.record = i >= 0 && i < num_segs && i < MAX_SEGS ? i : -1;
}

int inspected_record()
{
    return INSPECT.record;
}

void draw_inspected_record()
{
    int i = INSPECT.record;
    if (i < 0 || i >= num_segs || i >= MAX_SEGS)
        return;
    point4 p1, p2;
    project_record_ends(i, p1, p2);
    gfx::_setcolor(HIGHLIGHT_LINE_COLOR);
    draw_thick_line(p1, p2);
    double xc = p1[0] + (p2[0] - p1[0]) / 2;
    double yc = p1[1] + (p2[1] - p1[1]) / 2;
    double hx = BOX_HALF_PIXELS / pixels_per_unit_x();
    double hy = BOX_HALF_PIXELS / pixels_per_unit_y();
    gfx::_rectangle_w(gfx::_GBORDER, xc - hx, yc - hy, xc + hx, yc + hy);
}
