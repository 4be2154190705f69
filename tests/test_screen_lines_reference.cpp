// Lines on the software screen pixel for pixel as the former routine drew
// them: that routine set up every line in long double (the world-to-pixel
// mapping, the bounds of the steps inside the clip region); it is kept here
// as the reference, and random lines of every size, near and far, through
// random world windows and clip regions must light the same pixels and give
// the same results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "graph.h"
#include "screen_state.h"
#include "screen_test_util.h"

namespace {

// ----------------------------------------------------------------------------
// The former routine, on its own pixels
// ----------------------------------------------------------------------------

namespace former {

// Ends whose four coordinates all have a magnitude within this limit go straight to
// draw_line_exact; any larger end first goes through bring_ends_near.
constexpr long double EXACT_LIMIT = 536870912.0L;
// Half-width of the square around the origin that near_box_code tests against; a point inside it
// on both axes gets code 0.
constexpr long double NEAR_LIMIT = 268435456.0L;
// Caps the loops of entry_point and bring_ends_near, so each ends even when its stopping test is
// never met.
constexpr int MAX_BISECTIONS = 2200;

// Inclusive pixel bounds; draw_line draws nothing unless x1 <= x2 and y1 <= y2.
struct clip_rect {
    int x1, y1, x2, y2;
};

// Column = base_x + floor((wx - wx1) * xratio); rows work the same way, and when y_up is set the
// step count is subtracted from base_y instead of added.
struct world_map {
    bool y_up;
    double wx1, wy1;
    double xratio, yratio;
    int base_x, base_y;
};

struct far_point {
    long double x, y;
};

// pixels is row-major with SCREEN_WIDTH bytes per row. pos_x and pos_y stay in long double so a
// current position far off the screen is kept unrounded.
struct screen {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(gfx::SCREEN_WIDTH * gfx::SCREEN_HEIGHT, 0);
    clip_rect clip;
    world_map world;
    int color;
    long double pos_x = 0, pos_y = 0;
};

// Bits 1 and 2 mark a point left or right of the near square, and bits 4 and 8 mark it below or
// above; two points sharing a bit lie on the same outer side.
int near_box_code(far_point p)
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

far_point midpoint(far_point a, far_point b)
{
    // Halving each end before adding keeps the sum finite even when both ends are near the largest
    // long double.
    return {a.x / 2 + b.x / 2, a.y / 2 + b.y / 2};
}

// Bisects between a point outside the near square and one inside it, keeping the inside end at
// code 0, until they are at most 0.5 apart in summed axis distance; returns the inside end.
far_point entry_point(far_point outside, far_point inside)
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

// Trims both ends toward the near square along the same line, halving the segment each pass.
// Example: (-1e30, 0) to (1e30, 0) has codes 1 and 2 and midpoint (0, 0) with code 0, so
// entry_point pulls each end to about ±NEAR_LIMIT.
bool bring_ends_near(far_point& a, far_point& b)
{
    for (int i = 0; i < MAX_BISECTIONS; i++) {
        const int ca = near_box_code(a), cb = near_box_code(b);
        if (ca == 0 && cb == 0)
            return true;
        // A shared outside bit means the whole segment lies beyond one side, so there is nothing
        // to draw.
        if (ca & cb)
            return false;
        const far_point m = midpoint(a, b);
        const int cm = near_box_code(m);
        // The half from a to m lies wholly beyond a side that a is beyond, so a can jump to m.
        if (ca & cm) {
            a = m;
        } else if (cm & cb) {
            b = m;
        } else {
            // m need not be inside the square here; only its bits differ from both ends' bits. The
            // recheck below returns false when either end is still outside after entry_point.
            if (ca)
                a = entry_point(a, m);
            if (cb)
                b = entry_point(b, m);
            return near_box_code(a) == 0 && near_box_code(b) == 0;
        }
    }
    // Reaching the cap counts as not drawn.
    return false;
}

// Gives the step range k in [0, steps] whose major coordinate a0 + sign * k lies in [lo, hi].
// Example: a0 = -10, sign 1, steps 100, lo 0, hi 639 gives first 10 and last min(649, 100) = 100.
void major_range(int64_t a0, int sign, int64_t steps, int lo, int hi, int64_t& first, int64_t& last)
{
    first = sign > 0 ? lo - a0 : a0 - hi;
    last = sign > 0 ? hi - a0 : a0 - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps);
}

// Walks the line on its major axis from the first step that can land in the clip region, finding
// the minor offset by integer arithmetic. Returns whether any pixel was written.
bool draw_line_exact(screen& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const clip_rect& c = s.clip;
    // A tie (exactly diagonal) counts as not steep, so x is the major axis.
    const bool steep = std::llabs(y1 - y0) > std::llabs(x1 - x0);
    const int64_t a0 = steep ? y0 : x0, b0 = steep ? x0 : y0;
    const int64_t da = (steep ? y1 : x1) - a0, db = (steep ? x1 : y1) - b0;
    // A zero delta gets sign +1.
    const int sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    const int64_t ada = std::llabs(da), adb = std::llabs(db);
    const int alo = steep ? c.y1 : c.x1, ahi = steep ? c.y2 : c.x2;
    const int blo = steep ? c.x1 : c.y1, bhi = steep ? c.x2 : c.y2;

    int64_t first, last;
    major_range(a0, sa, ada, alo, ahi, first, last);
    // The minor offset at step k is about k * adb / ada, so k must be near [mlo, mhi] * ada / adb.
    // The margins of 0.5 pixel and one step keep long double rounding from dropping an end pixel;
    // any extra steps are filtered by the minor test in the loop.
    if (adb > 0) {
        const long double mlo = sb > 0 ? blo - b0 : b0 - bhi;
        const long double mhi = sb > 0 ? bhi - b0 : b0 - blo;
        const long double per_minor = static_cast<long double>(ada) / adb;
        first = std::max<int64_t>(first, static_cast<int64_t>(std::floor((mlo - 0.5L) * per_minor)) - 1);
        last = std::min<int64_t>(last, static_cast<int64_t>(std::ceil((mhi + 0.5L) * per_minor)) + 1);
    }
    if (first > last)
        return false;

    // max(ada, 1) keeps the divisor nonzero for a one-point line.
    const int64_t two_major = 2 * std::max<int64_t>(ada, 1);
    // m = floor((2k * adb + ada) / (2 * ada)) is k * adb / ada rounded half up. Example: ada 4,
    // adb 1, first 2 gives start 8, m 1, r 0.
    const int64_t start = 2 * first * adb + ada;
    int64_t m = start / two_major, r = start % two_major;
    bool drawn = false;
    for (int64_t k = first; k <= last; k++) {
        const int64_t a = a0 + sa * k, b = b0 + sb * m;
        if (b >= blo && b <= bhi) {
            const int64_t x = steep ? b : a, y = steep ? a : b;
            // The index is in range because the clip region lies on the screen, which
            // former_screen ensures by clamping.
            s.pixels[static_cast<size_t>(y * gfx::SCREEN_WIDTH + x)] = static_cast<uint8_t>(s.color);
            drawn = true;
        }
        // Since adb <= ada, the remainder passes two_major at most once per step.
        r += 2 * adb;
        if (r >= two_major) {
            r -= two_major;
            m++;
        }
    }
    return drawn;
}

// Rejects non-finite ends and an inverted clip region, then rounds far ends to whole pixels after
// trimming them.
bool draw_line(screen& s, long double x0, long double y0, long double x1, long double y1)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    if (s.clip.x1 > s.clip.x2 || s.clip.y1 > s.clip.y2)
        return false;
    const bool exact = std::fabs(x0) <= EXACT_LIMIT && std::fabs(y0) <= EXACT_LIMIT &&
                       std::fabs(x1) <= EXACT_LIMIT && std::fabs(y1) <= EXACT_LIMIT;
    if (!exact) {
        far_point a = {x0, y0}, b = {x1, y1};
        if (!bring_ends_near(a, b))
            return false;
        // Rounds halves upward: 3.5 gives 4 and -3.5 gives -3.
        x0 = std::floor(a.x + 0.5L);
        y0 = std::floor(a.y + 0.5L);
        x1 = std::floor(b.x + 0.5L);
        y1 = std::floor(b.y + 0.5L);
    }
    // In this file exact ends are already whole: integer test points or floor results.
    return draw_line_exact(s, static_cast<int64_t>(x0), static_cast<int64_t>(y0), static_cast<int64_t>(x1),
                           static_cast<int64_t>(y1));
}

// Tries the product in double and falls back to long double only when the double product is not
// finite. Adding 1 before floor rounds in double, so a t just below zero, such as -1e-17, gives
// column base_x rather than base_x - 1.
long double world_to_screen_x(const world_map& w, double wx)
{
    const double t = (wx - w.wx1) * w.xratio;
    if (std::isfinite(t))
        return w.base_x + std::floor(t + 1.0) - 1.0;
    return w.base_x + std::floor((static_cast<long double>(wx) - w.wx1) * w.xratio);
}

long double world_to_screen_y(const world_map& w, double wy)
{
    const double t = (wy - w.wy1) * w.yratio;
    long double steps = std::isfinite(t) ? static_cast<long double>(std::floor(t))
                                         : std::floor((static_cast<long double>(wy) - w.wy1) * w.yratio);
    // Rows grow downward, so with y_up set each world step up moves base_y one row higher.
    return w.y_up ? w.base_y - steps : w.base_y + steps;
}

void moveto_w(screen& s, double wx, double wy)
{
    s.pos_x = world_to_screen_x(s.world, wx);
    s.pos_y = world_to_screen_y(s.world, wy);
}

// The current position moves to the new end even when nothing is drawn. Returns 1 or 0 for
// comparison with gfx::_lineto_w.
int16_t lineto_w(screen& s, double wx, double wy)
{
    const long double x1 = world_to_screen_x(s.world, wx), y1 = world_to_screen_y(s.world, wy);
    const bool drawn = draw_line(s, s.pos_x, s.pos_y, x1, y1);
    s.pos_x = x1;
    s.pos_y = y1;
    return drawn ? 1 : 0;
}

}  // namespace former

// ----------------------------------------------------------------------------
// Random lines
// ----------------------------------------------------------------------------

// A world coordinate: mostly in or near the window, some far out, a few
// at the edge of the double range.
double random_coordinate(std::mt19937_64& rng, double lo, double hi)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double u = unit(rng);
    const double span = hi - lo;
    // 70%: within the window widened by a fifth of its span on each side.
    if (u < 0.70)
        return lo + (unit(rng) * 1.4 - 0.2) * span;
    // 15%: up to 20 spans either side.
    if (u < 0.85)
        return lo + (unit(rng) * 40.0 - 20.0) * span;
    // 12%: random sign and magnitude up to 1e30 spans.
    if (u < 0.97)
        return (unit(rng) < 0.5 ? -1 : 1) * std::pow(10.0, unit(rng) * 30.0) * span;
    return (unit(rng) < 0.5 ? -1 : 1) * std::pow(10.0, 290.0 + unit(rng) * 18.0);
}

struct setting {
    double wx1, wy1, wx2, wy2;
    int16_t clip[4];
};

setting random_setting(std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> col(-20, gfx::SCREEN_WIDTH + 20), row(-20, gfx::SCREEN_HEIGHT + 20);
    // Window sizes run from 1e-4 to 1e4. Width and height are 0.5 to 1.5 times the size, so wx2 >
    // wx1 and wy2 > wy1.
    const double size = std::pow(10.0, unit(rng) * 8.0 - 4.0);
    const double x0 = (unit(rng) - 0.5) * size, y0 = (unit(rng) - 0.5) * size;
    return {x0, y0, x0 + size * (0.5 + unit(rng)), y0 + size * (0.5 + unit(rng)),
            {static_cast<int16_t>(col(rng)), static_cast<int16_t>(row(rng)), static_cast<int16_t>(col(rng)),
             static_cast<int16_t>(row(rng))}};
}

// The former screen set as _setviewport(0, 0, 640, 480), _setwindow(1, ...)
// and _setcliprgn set the real one.
former::screen former_screen(const setting& st)
{
    former::screen s;
    const auto limit = [](int v, int hi) { return std::clamp(v, 0, hi); };
    // Sorts the corners with min and max, then clamps them to the screen.
    s.clip = {limit(std::min(st.clip[0], st.clip[2]), gfx::SCREEN_WIDTH - 1),
              limit(std::min(st.clip[1], st.clip[3]), gfx::SCREEN_HEIGHT - 1),
              limit(std::max(st.clip[0], st.clip[2]), gfx::SCREEN_WIDTH - 1),
              limit(std::max(st.clip[1], st.clip[3]), gfx::SCREEN_HEIGHT - 1)};
    // Column 0 and the bottom row map from (wx1, wy1), and SCREEN_WIDTH - 1 columns span wx2 -
    // wx1.
    s.world = {true, st.wx1, st.wy1, (gfx::SCREEN_WIDTH - 1) / (st.wx2 - st.wx1),
               (gfx::SCREEN_HEIGHT - 1) / (st.wy2 - st.wy1), 0, gfx::SCREEN_HEIGHT - 1};
    return s;
}

}  // namespace

TEST(ScreenLinesReference, RandomLinesLightThePixelsOfTheFormerRoutine)
{
    // A fixed seed makes every run draw the same lines.
    std::mt19937_64 rng(20240613);
    int lines = 0, drawn = 0;
    for (int round = 0; round < 400; round++) {
        const setting st = random_setting(rng);
        screen_test::fresh_graphics_screen();
        gfx::_setviewport(0, 0, gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT);
        ASSERT_EQ(gfx::_setwindow(1, st.wx1, st.wy1, st.wx2, st.wy2), 1);
        gfx::_setcliprgn(st.clip[0], st.clip[1], st.clip[2], st.clip[3]);
        former::screen ref = former_screen(st);
        for (int k = 0; k < 500; k++, lines++) {
            // Colours cycle through 1 to 15, so drawing the lines in a different order would show
            // in the pixels.
            const int color = 1 + k % 15;
            gfx::_setcolor(static_cast<int16_t>(color));
            ref.color = color;
            const double x0 = random_coordinate(rng, st.wx1, st.wx2), y0 = random_coordinate(rng, st.wy1, st.wy2);
            const double x1 = random_coordinate(rng, st.wx1, st.wx2), y1 = random_coordinate(rng, st.wy1, st.wy2);
            gfx::_moveto_w(x0, y0);
            former::moveto_w(ref, x0, y0);
            const int16_t got = gfx::_lineto_w(x1, y1);
            const int16_t want = former::lineto_w(ref, x1, y1);
            ASSERT_EQ(got, want) << "line " << k << " of round " << round << ": (" << x0 << ", " << y0 << ") to ("
                                 << x1 << ", " << y1 << ")";
            drawn += got;
        }
        // Pixels are compared once per round, after all 500 lines.
        ASSERT_TRUE(screen_test::snapshot() == ref.pixels)
            << "round " << round << ": " << screen_test::differences(ref.pixels, screen_test::snapshot());
    }
    // Enough of the random lines reach the screen to mean something.
    EXPECT_GT(drawn, lines / 8);
}

// Lines from pixel to pixel, every slope near the screen, clipped by the
// region in all its positions.
TEST(ScreenLinesReference, PixelLinesAroundTheClipRegion)
{
    std::mt19937_64 rng(7);
    // The range reaches well beyond the screen on every side, so many lines are clipped or miss
    // the screen.
    std::uniform_int_distribution<int> coord(-700, 1300);
    for (int round = 0; round < 200; round++) {
        setting st = random_setting(rng);
        screen_test::fresh_graphics_screen();
        gfx::_setcliprgn(st.clip[0], st.clip[1], st.clip[2], st.clip[3]);
        former::screen ref = former_screen(st);
        ref.color = 12;
        gfx::_setcolor(12);
        for (int k = 0; k < 300; k++) {
            const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
            gfx::_moveto(static_cast<int16_t>(x0), static_cast<int16_t>(y0));
            const int16_t got = gfx::_lineto(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
            // Pixel ends this small always take the exact path.
            const bool want = former::draw_line(ref, x0, y0, x1, y1);
            ASSERT_EQ(got != 0, want) << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
        }
        ASSERT_TRUE(screen_test::snapshot() == ref.pixels)
            << "round " << round << ": " << screen_test::differences(ref.pixels, screen_test::snapshot());
    }
}

// The near pixel of a world point in integers is the pixel of the long
// double mapping, at pixel edges too; points it calls far are far.
TEST(ScreenLinesReference, NearPixelsAreTheMappedPixels)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 300; round++) {
        const setting st = random_setting(rng);
        screen_test::fresh_graphics_screen();
        // Every tenth round keeps the fresh screen's window; the others alternate the first
        // argument of _setwindow between 0 and 1.
        if (round % 10 != 0) {
            gfx::_setviewport(0, 0, gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT);
            ASSERT_EQ(gfx::_setwindow(static_cast<int16_t>(round % 2), st.wx1, st.wy1, st.wx2, st.wy2), 1);
        }
        for (int k = 0; k < 2000; k++) {
            // Edges of pixels: the world coordinates of whole pixel steps, and
            // a hair to either side.
            const double step = (st.wx2 - st.wx1) / (gfx::SCREEN_WIDTH - 1);
            double w = random_coordinate(rng, st.wx1, st.wx2);
            // Snaps w to a whole number of pixel steps from wx1.
            if (k % 3 == 0)
                w = st.wx1 + std::floor((w - st.wx1) / step) * step;
            // Moves one representable double to either side.
            if (k % 3 == 1)
                w = std::nextafter(w, unit(rng) < 0.5 ? -INFINITY : INFINITY);
            int64_t px = 0, py = 0;
            const long double sx = screen_internal::world_to_screen_x(w);
            const long double sy = screen_internal::world_to_screen_y(w);
            // When the point is not near, its long double pixel must lie beyond NEAR_PIXELS.
            if (screen_internal::world_to_near_x(w, &px))
                ASSERT_EQ(static_cast<long double>(px), sx) << w;
            else
                ASSERT_FALSE(std::fabs(sx) <= screen_internal::NEAR_PIXELS) << w;
            if (screen_internal::world_to_near_y(w, &py))
                ASSERT_EQ(static_cast<long double>(py), sy) << w;
            else
                ASSERT_FALSE(std::fabs(sy) <= screen_internal::NEAR_PIXELS) << w;
        }
    }
}
