// Records on the screen: where the plot lies in screen pixels, which record
// is drawn nearest to a pixel, and how far the projected structure reaches.
#include <algorithm>
#include <cmath>

#include "3d_g_lib.h"
#include "commands.h"
#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// A point on the screen in pixels, not rounded.
struct pixel_point {
    // Pixel co-ordinates, unrounded, with x growing rightwards and y growing downwards from the
    // top row.
    double x, y;
};

// Running extent of points through the view.
struct extent {
    // Per-axis bounds in view co-ordinates; their values mean nothing until any is true.
    double lo[3], hi[3];
    bool any;
};

}  // namespace

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static void project(const point4 world, point4 view)
{
    // The w component is forced to 1, so world[3] is never read.
    point4 p = {world[0], world[1], world[2], 1.0};
    xform_point(p, view);
}

// A projected point (world units of the plot) in screen pixels.
static pixel_point to_pixels(const point4 view)
{
    // The y axis is flipped: with y_scaled_start 0 and yratio 2, a view y of 0 lands on row
    // SCREEN_HEIGHT-1 and a view y of 10 on row SCREEN_HEIGHT-21.
    return {(view[0] - x_scaled_start) * xratio,
            (gfx::SCREEN_HEIGHT - 1) - (view[1] - y_scaled_start) * yratio};
}

// Distance from p to the segment from a to b, all in pixels.
static double distance_to_segment(pixel_point p, pixel_point a, pixel_point b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is where p's foot falls along a-b (0 at a, 1 at b); for a=(0,0), b=(10,0), p=(15,0) it is
    // 1.5, clamped to 1, giving distance 5. When a and b coincide, t is 0 and the distance is to
    // a.
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance from p to a projected patch square (0 inside it).
static double distance_to_square(pixel_point p, const point4 corners[4])
{
    pixel_point c[4];
    for (int k = 0; k < 4; k++) {
        point4 v;
        project(corners[k], v);
        c[k] = to_pixels(v);
    }
    // Seeds the minimum with the closing edge; the loop visits that edge again at k = 3.
    double d = distance_to_segment(p, c[3], c[0]);
    int positive = 0, negative = 0;
    for (int k = 0; k < 4; k++) {
        const pixel_point& a = c[k];
        const pixel_point& b = c[(k + 1) % 4];
        d = std::min(d, distance_to_segment(p, a, b));
        // The sign of this cross product tells which side of edge a-b p lies on. A zero counts on
        // neither side, so a point on an edge is taken as inside.
        double side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive += side > 0.0;
        negative += side < 0.0;
    }
    return positive == 0 || negative == 0 ? 0.0 : d;
}

// Distance in pixels from p to record i as it is drawn.
static double distance_to_record(pixel_point p, int i, bool squares)
{
    point4 corners[4];
    // Falls back to the plain line between the ends when squares are off or the record has no
    // usable patch shape.
    if (squares && patch_corners(i, corners))
        return distance_to_square(p, corners);
    point4 v1, v2;
    project_record_ends(i, v1, v2);
    return distance_to_segment(p, to_pixels(v1), to_pixels(v2));
}

static void take_point(extent* e, const point4 world)
{
    point4 v;
    project(world, v);
    // Points that project to infinity or NaN are skipped so that they cannot spoil the bounds.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
        return;
    for (int k = 0; k < 3; k++) {
        // The first accepted point sets both bounds.
        e->lo[k] = e->any ? std::min(e->lo[k], v[k]) : v[k];
        e->hi[k] = e->any ? std::max(e->hi[k], v[k]) : v[k];
    }
    e->any = true;
}

static int records_on_screen()
{
    return num_segs < 0 ? 0 : std::min<int>(num_segs, MAX_SEGS);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void project_record_ends(int i, point4 p1, point4 p2)
{
    // There is no bounds check here, so callers must keep i within 0 and MAX_SEGS.
    const segment_list& s = seg_list[i];
    const point4 end1 = {s.x1, s.y1, s.z1, 1.0};
    const point4 end2 = {s.x2, s.y2, s.z2, 1.0};
    xform_point(end1, p1);
    xform_point(end2, p2);
}

bool pixel_in_plot(int x, int y)
{
    // The clip limits may be stored in either order, and both edges count as inside.
    int x1 = std::min(inner_clip_limits[0], inner_clip_limits[2]);
    int x2 = std::max(inner_clip_limits[0], inner_clip_limits[2]);
    int y1 = std::min(inner_clip_limits[1], inner_clip_limits[3]);
    int y2 = std::max(inner_clip_limits[1], inner_clip_limits[3]);
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

double pixels_per_unit_x()
{
    return xratio;
}

double pixels_per_unit_y()
{
    return yratio;
}

int pick_record(int x, int y, double max_pixels)
{
    pixel_point p = {static_cast<double>(x), static_cast<double>(y)};
    int best = -1;
    // Records farther than max_pixels are never chosen; -1 is returned when none is that near.
    double best_distance = max_pixels;
    bool squares = seg_3d == 1 && patch_squares_on == 1;
    int n = records_on_screen();
    for (int i = 0; i < n; i++) {
        double d = distance_to_record(p, i, squares);
        // At equal distance, the lower index wins: with max 5 and records 0 and 1 both at 5,
        // record 0 is taken and record 1 fails d < 5.
        if (d <= best_distance && (best < 0 || d < best_distance)) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

bool projected_extent(double lo[3], double hi[3])
{
    extent e{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, false};
    bool squares = seg_3d == 1 && patch_squares_on == 1;
    int n = records_on_screen();
    for (int i = 0; i < n; i++) {
        const segment_list& s = seg_list[i];
        const point4 end1 = {s.x1, s.y1, s.z1, 1.0};
        const point4 end2 = {s.x2, s.y2, s.z2, 1.0};
        take_point(&e, end1);
        take_point(&e, end2);
        point4 corners[4];
        if (squares && patch_corners(i, corners))
            for (const point4& c : corners)
                take_point(&e, c);
    }
    if (!e.any)
        return false;
    for (int k = 0; k < 3; k++) {
        // Rejects an extent whose span or centre sum overflows, such as lo = -DBL_MAX with hi =
        // DBL_MAX.
        if (!std::isfinite(e.hi[k] - e.lo[k]) || !std::isfinite(e.hi[k] + e.lo[k]))
            return false;
        lo[k] = e.lo[k];
        hi[k] = e.hi[k];
    }
    return true;
}
