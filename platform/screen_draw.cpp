// Drawing on the software screen: the graphics position, lines, rectangles
// and single pixels, in pixel and world coordinates, clipped to the clip region.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "graph.h"
#include "screen_internal.h"
#include "screen_record.h"
#include "screen_state.h"

using namespace screen_internal;

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

// End points within this distance of the origin are drawn with exact integer
// steps; products of two such distances fit 64 bits with room to spare.
constexpr long double EXACT_LIMIT = NEAR_PIXELS;
// Farther ends are first brought within this distance along their line.
constexpr long double NEAR_LIMIT = 268435456.0L;  // 2^28
// Enough halvings to come from the largest mapped value down to a pixel.
constexpr int MAX_BISECTIONS = 2200;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool clip_is_empty()
{
    const pixel_rect& c = SCREEN.clip;
    return c.x1 > c.x2 || c.y1 > c.y2;
}

struct far_point {
    long double x, y;
};

// Which sides of the near box (half-size NEAR_LIMIT about the origin) a
// point lies beyond, one bit per side.
static int near_box_code(far_point p)
{
    int code = 0;
    if (p.x < -NEAR_LIMIT)
        code |= 1;
    else if (p.x > NEAR_LIMIT)
        code |= 2;
    if (p.y < -NEAR_LIMIT)
        code |= 4;
    else if (p.y > NEAR_LIMIT)
        code |= 8;
    return code;
}

// NOTE: halving is exact, and so is the sum of two nearly opposite halves:
// the midpoint of two far ends is exact where it matters, near the screen.
static far_point midpoint(far_point a, far_point b)
{
    return {a.x / 2 + b.x / 2, a.y / 2 + b.y / 2};
}

// Moves an end outside the near box along the line to where the line enters
// the box, given a point of the line inside it.
static far_point entry_point(far_point outside, far_point inside)
{
    for (int i = 0; i < MAX_BISECTIONS; i++) {
        if (std::fabs(outside.x - inside.x) + std::fabs(outside.y - inside.y) <= 0.5L)
            break;
        const far_point c = midpoint(outside, inside);
        if (near_box_code(c) == 0)
            inside = c;
        else
            outside = c;
    }
    return inside;
}

// Shortens a line with far ends, by halving, to its part within the near box
// (which holds the screen). False when no part of it lies there.
// NOTE: halving rather than intersecting by a line parameter keeps the
// position exact for ends as far out as 1e300, where a parameter near 1/2
// would lose every digit that matters on the screen.
static bool bring_ends_near(far_point& a, far_point& b)
{
    for (int i = 0; i < MAX_BISECTIONS; i++) {
        const int ca = near_box_code(a), cb = near_box_code(b);
        if (ca == 0 && cb == 0)
            return true;
        if (ca & cb)
            return false;
        const far_point m = midpoint(a, b);
        const int cm = near_box_code(m);
        if (ca & cm) {
            a = m;
        } else if (cm & cb) {
            b = m;
        } else {
            // Neither half lies wholly beyond one side: m is inside the box.
            if (ca)
                a = entry_point(a, m);
            if (cb)
                b = entry_point(b, m);
            return near_box_code(a) == 0 && near_box_code(b) == 0;
        }
    }
    return false;
}

// Range of steps k (0..steps) whose major coordinate a0 + sign * k lies in
// [lo, hi]. Empty when first > last.
static void major_range(int64_t a0, int sign, int64_t steps, int lo, int hi, int64_t& first,
                        int64_t& last)
{
    first = sign > 0 ? lo - a0 : a0 - hi;
    last = sign > 0 ? hi - a0 : a0 - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps);
}

// Quotients rounded down and up, for a divisor above 0.
static int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

static int64_t ceil_div(int64_t a, int64_t b)
{
    return -floor_div(-a, b);
}

// The same line when both ends lie in the clip region, and with them every
// pixel between: all steps from the first end, m(k) counted from 0.
static void draw_line_inside(int x0, int y0, int x1, int y1, int color)
{
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    const int a0 = steep ? y0 : x0, b0 = steep ? x0 : y0;
    const int da = (steep ? y1 : x1) - a0, db = (steep ? x1 : y1) - b0;
    const int sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    const int ada = std::abs(da), adb = std::abs(db);
    const int two_major = 2 * std::max(ada, 1);
    // Row and column steps of the pixel array along each axis.
    const ptrdiff_t step_a = steep ? sa * gfx::SCREEN_WIDTH : sa, step_b = steep ? sb : sb * gfx::SCREEN_WIDTH;
    uint8_t* p = &SCREEN.pixels[y0][x0];
    const auto value = static_cast<uint8_t>(color);
    int r = ada % two_major;
    for (int k = 0;; k++) {
        *p = value;
        if (k == ada)
            break;
        p += step_a;
        r += 2 * adb;
        if (r >= two_major) {
            r -= two_major;
            p += step_b;
        }
    }
}

// Bresenham's line between integer end points with the minor coordinate
// m(k) = round(k * minor / major), rounding halves up. Only the steps whose
// pixels lie in the clip region are walked.
// NOTE: m(k) = floor((2 k minor + major) / (2 major)), so the steps with m(k)
// from mlo to mhi follow exactly from integer bounds; with ends within
// EXACT_LIMIT every product fits 64 bits.
static bool draw_line_exact(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int color)
{
    const pixel_rect& c = SCREEN.clip;
    screen_record::on_line(x0, y0, x1, y1, color, c);
    if (x1 - x0 >= -1 && x1 - x0 <= 1 && y1 - y0 >= -1 && y1 - y0 <= 1) {
        // A line of one or two pixels (the short edges of thin solids): its
        // ends, each where it lies in the clip region.
        bool drawn = false;
        for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
            if (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) {
                SCREEN.pixels[y][x] = static_cast<uint8_t>(color);
                drawn = true;
            }
        }
        return drawn;
    }
    if (x0 >= c.x1 && x0 <= c.x2 && y0 >= c.y1 && y0 <= c.y2 && x1 >= c.x1 && x1 <= c.x2 && y1 >= c.y1 &&
        y1 <= c.y2) {
        draw_line_inside(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
                         color);
        return true;
    }
    const bool steep = std::llabs(y1 - y0) > std::llabs(x1 - x0);
    const int64_t a0 = steep ? y0 : x0, b0 = steep ? x0 : y0;
    const int64_t da = (steep ? y1 : x1) - a0, db = (steep ? x1 : y1) - b0;
    const int sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    const int64_t ada = std::llabs(da), adb = std::llabs(db);
    const int alo = steep ? c.y1 : c.x1, ahi = steep ? c.y2 : c.x2;
    const int blo = steep ? c.x1 : c.y1, bhi = steep ? c.x2 : c.y2;

    int64_t first, last;
    major_range(a0, sa, ada, alo, ahi, first, last);
    const int64_t mlo = sb > 0 ? blo - b0 : b0 - bhi;
    const int64_t mhi = sb > 0 ? bhi - b0 : b0 - blo;
    if (adb > 0) {
        first = std::max(first, ceil_div(2 * ada * mlo - ada, 2 * adb));
        last = std::min(last, ceil_div(2 * ada * mhi + ada, 2 * adb) - 1);
    } else if (mlo > 0 || mhi < 0) {
        return false;   // a line along the major axis outside the region
    }
    if (first > last)
        return false;

    const int64_t two_major = 2 * std::max<int64_t>(ada, 1);
    const int64_t start = 2 * first * adb + ada;
    int64_t m = start / two_major, r = start % two_major;
    const auto value = static_cast<uint8_t>(color);
    for (int64_t k = first; k <= last; k++) {
        const int64_t a = a0 + sa * k, b = b0 + sb * m;
        if (steep)
            SCREEN.pixels[a][b] = value;
        else
            SCREEN.pixels[b][a] = value;
        r += 2 * adb;
        if (r >= two_major) {
            r -= two_major;
            m++;
        }
    }
    return true;
}

// Draws the line between two screen pixels (integral values of any size) in
// the current colour. A line with a non-finite end draws nothing.
// NOTE: ends within EXACT_LIMIT go through double to the integers: exact for
// integral values, and without the slow long double conversion.
static bool draw_line(long double x0, long double y0, long double x1, long double y1)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    if (clip_is_empty())
        return false;
    const bool exact = std::fabs(x0) <= EXACT_LIMIT && std::fabs(y0) <= EXACT_LIMIT &&
                       std::fabs(x1) <= EXACT_LIMIT && std::fabs(y1) <= EXACT_LIMIT;
    if (!exact) {
        // Far ends: keep the part near the screen, then round its ends.
        far_point a = {x0, y0}, b = {x1, y1};
        if (!bring_ends_near(a, b))
            return false;
        x0 = std::floor(a.x + 0.5L);
        y0 = std::floor(a.y + 0.5L);
        x1 = std::floor(b.x + 0.5L);
        y1 = std::floor(b.y + 0.5L);
    }
    const auto to_int = [](long double v) { return static_cast<int64_t>(static_cast<double>(v)); };
    const bool drawn = draw_line_exact(to_int(x0), to_int(y0), to_int(x1), to_int(y1), SCREEN.color);
    if (drawn)
        mark_changed();
    return drawn;
}

// Rectangle between two screen pixels (integral values of any size), both
// corners inclusive. Returns nonzero unless the control code is unknown.
static int16_t draw_rectangle(int16_t control, long double x1, long double y1, long double x2,
                              long double y2)
{
    if (control != gfx::_GBORDER && control != gfx::_GFILLINTERIOR)
        return 0;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return 1;
    if (control == gfx::_GBORDER) {
        draw_line(x1, y1, x2, y1);
        draw_line(x2, y1, x2, y2);
        draw_line(x2, y2, x1, y2);
        draw_line(x1, y2, x1, y1);
        return 1;
    }
    const pixel_rect& c = SCREEN.clip;
    const long double left = std::max<long double>(std::min(x1, x2), c.x1);
    const long double right = std::min<long double>(std::max(x1, x2), c.x2);
    const long double top = std::max<long double>(std::min(y1, y2), c.y1);
    const long double bottom = std::min<long double>(std::max(y1, y2), c.y2);
    if (left > right || top > bottom)
        return 1;
    fill_screen_rect({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                      static_cast<int>(bottom)},
                     SCREEN.color);
    return 1;
}

// NOTE: the position is integral; through double it is exact within the
// 16-bit range and limited the same beyond it, without the slow long double
// conversion.
// The graphics position, kept as integers too when it is near.
static void set_position(long double x, long double y)
{
    SCREEN.pos_x = x;
    SCREEN.pos_y = y;
    SCREEN.pos_near = std::fabs(x) <= EXACT_LIMIT && std::fabs(y) <= EXACT_LIMIT;
    if (SCREEN.pos_near) {
        SCREEN.near_x = static_cast<int64_t>(static_cast<double>(x));
        SCREEN.near_y = static_cast<int64_t>(static_cast<double>(y));
    }
}

static void set_near_position(int64_t x, int64_t y)
{
    SCREEN.pos_x = static_cast<long double>(x);
    SCREEN.pos_y = static_cast<long double>(y);
    SCREEN.pos_near = true;
    SCREEN.near_x = x;
    SCREEN.near_y = y;
}

// A line between two near pixels, as draw_line draws it.
static bool draw_near_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    if (clip_is_empty())
        return false;
    const bool drawn = draw_line_exact(x0, y0, x1, y1, SCREEN.color);
    if (drawn)
        mark_changed();
    return drawn;
}

static gfx::_xycoord view_position()
{
    const auto limit = [](long double position, int origin) {
        const double v = static_cast<double>(position) - origin;
        return static_cast<int16_t>(std::clamp<double>(std::isnan(v) ? 0 : v, INT16_MIN, INT16_MAX));
    };
    return {limit(SCREEN.pos_x, SCREEN.viewport.x1), limit(SCREEN.pos_y, SCREEN.viewport.y1)};
}

// ----------------------------------------------------------------------------
// Public functions: lines and rectangles
// ----------------------------------------------------------------------------

namespace gfx {

// Moves the graphics position (pixels from the viewport origin); returns the
// previous one.
_xycoord _moveto(int16_t x, int16_t y)
{
    const _xycoord previous = view_position();
    set_near_position(SCREEN.viewport.x1 + x, SCREEN.viewport.y1 + y);
    return previous;
}

// Line from the graphics position to the point, which becomes the position.
// Returns nonzero when any pixel was drawn.
int16_t _lineto(int16_t x, int16_t y)
{
    const int64_t x1 = SCREEN.viewport.x1 + x, y1 = SCREEN.viewport.y1 + y;
    const bool drawn = SCREEN.pos_near ? draw_near_line(SCREEN.near_x, SCREEN.near_y, x1, y1)
                                       : draw_line(SCREEN.pos_x, SCREEN.pos_y, x1, y1);
    set_near_position(x1, y1);
    return drawn ? 1 : 0;
}

void _moveto_w(double wx, double wy)
{
    int64_t x, y;
    if (world_to_near_x(wx, &x) && world_to_near_y(wy, &y))
        set_near_position(x, y);
    else
        set_position(world_to_screen_x(wx), world_to_screen_y(wy));
}

// NOTE: between near points (nearly every line of a picture) the line is
// set up in integers alone; others go through long double as ever.
int16_t _lineto_w(double wx, double wy)
{
    int64_t x, y;
    if (SCREEN.pos_near && world_to_near_x(wx, &x) && world_to_near_y(wy, &y)) {
        const bool drawn = draw_near_line(SCREEN.near_x, SCREEN.near_y, x, y);
        set_near_position(x, y);
        return drawn ? 1 : 0;
    }
    const long double x1 = world_to_screen_x(wx), y1 = world_to_screen_y(wy);
    const bool drawn = draw_line(SCREEN.pos_x, SCREEN.pos_y, x1, y1);
    set_position(x1, y1);
    return drawn ? 1 : 0;
}

void _lines_w(const double* wx, const double* wy, int num_points, const uint8_t (*pairs)[2], int num_pairs)
{
    if (num_points < 0 || num_points > MAX_LINE_POINTS)
        return;
    int64_t x[MAX_LINE_POINTS], y[MAX_LINE_POINTS];
    bool near[MAX_LINE_POINTS];
    for (int i = 0; i < num_points; i++)
        near[i] = world_to_near_x(wx[i], &x[i]) && world_to_near_y(wy[i], &y[i]);
    // NOTE: between near points the position in between is never looked
    // at, so it is set once at the end; other lines set it as they go.
    const bool clip_empty = clip_is_empty();
    bool drawn = false;
    int last = -1;
    for (int k = 0; k < num_pairs; k++) {
        const int from = pairs[k][0], to = pairs[k][1];
        if (from >= num_points || to >= num_points)
            continue;
        if (near[from] && near[to]) {
            if (!clip_empty)
                drawn |= draw_line_exact(x[from], y[from], x[to], y[to], SCREEN.color);
            last = to;
        } else {
            _moveto_w(wx[from], wy[from]);
            _lineto_w(wx[to], wy[to]);
            last = -1;
        }
    }
    if (drawn)
        mark_changed();
    if (last >= 0)
        set_near_position(x[last], y[last]);
}

int16_t _rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    const int ox = SCREEN.viewport.x1, oy = SCREEN.viewport.y1;
    return draw_rectangle(control, ox + x1, oy + y1, ox + x2, oy + y2);
}

int16_t _rectangle_w(int16_t control, double wx1, double wy1, double wx2, double wy2)
{
    return draw_rectangle(control, world_to_screen_x(wx1), world_to_screen_y(wy1),
                          world_to_screen_x(wx2), world_to_screen_y(wy2));
}

// Sets one pixel in the current colour if it lies in the clip region;
// returns its previous colour, or -1 when it was not set.
int16_t _setpixel(int16_t x, int16_t y)
{
    const int sx = SCREEN.viewport.x1 + x, sy = SCREEN.viewport.y1 + y;
    const pixel_rect& c = SCREEN.clip;
    if (sx < c.x1 || sx > c.x2 || sy < c.y1 || sy > c.y2)
        return -1;
    const int16_t previous = SCREEN.pixels[sy][sx];
    SCREEN.pixels[sy][sx] = static_cast<uint8_t>(SCREEN.color);
    if (screen_record::RECORDING)
        screen_record::fill({sx, sy, sx, sy}, SCREEN.color);
    mark_changed();
    return previous;
}

// Colour index of a pixel, or -1 off the screen.
int16_t _getpixel(int16_t x, int16_t y)
{
    const int sx = SCREEN.viewport.x1 + x, sy = SCREEN.viewport.y1 + y;
    if (sx < 0 || sx >= SCREEN_WIDTH || sy < 0 || sy >= SCREEN_HEIGHT)
        return -1;
    return SCREEN.pixels[sy][sx];
}

}  // namespace gfx
