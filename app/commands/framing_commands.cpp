// Framing: "fi" fits the structure into the plot and "vi" turns it to a
// standard orientation and fits it, both as ordinary view commands, so that
// "rf" lists them and "un" undoes them one by one.
#include <cmath>
#include <cstring>

#include "3d_g_lib.h"
#include "commands.h"
#include "commands_internal.h"
#include "graph.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// A standard orientation: the rows of the rotation that carries the
// structure's axes to the screen's (x right, y up, z toward the viewer).
struct orientation {
    const char* name;
    double rows[3][3];
};

}  // namespace

// Part of the plot's half-width the fitted structure reaches.
constexpr double FIT_FILL = 0.9;
// NOTE: get_rotate_mat divides degrees by 57.3, not by 180/pi: a turn of r
// radians is written as r * 57.3 "degrees", so that the orientation is exact.
constexpr double COMMAND_DEGREES_PER_RADIAN = 57.3;
// Significant digits of a turn, so that the orientation comes out exact to
// far below a pixel.
constexpr int TURN_DIGITS = 9;
// Turns and shifts smaller than these are left out.
constexpr double LEAST_TURN = 1e-4;
constexpr double LEAST_PIXELS = 0.5;
// A projected extent below this part of the scene's half-side, as the view
// scales it, is a point (a vertical wire seen from above): rounding, not size.
constexpr double POINT_EXTENT = 1e-6;
// How far the view may be from a turn with one scale for all axes.
constexpr double EVEN_TOLERANCE = 1e-6;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const double R2 = 0.70710678118654752;   // 1 / sqrt(2)
static const double R3 = 0.57735026918962576;   // 1 / sqrt(3)
static const double R6 = 0.40824829046386302;   // 1 / sqrt(6)

// top: seen from +z (x right, y up); front: from -y (x right, z up); side:
// from +x (y right, z up); iso: from (1, 1, 1) (x to the lower left, y to
// the lower right, z up).
static const orientation ORIENTATIONS[] = {
    {"top", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"front", {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
    {"side", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
    {"iso", {{-R2, R2, 0}, {-R6, -R6, 2 * R6}, {R3, R3, R3}}},
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static const orientation* find_orientation(const char* name)
{
    for (const orientation& o : ORIENTATIONS)
        if (std::strcmp(name, o.name) == 0)
            return &o;
    return nullptr;
}

static double determinant3(const double a[3][3])
{
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// The turn of the current view without its scale, when the view is a turn
// with one positive scale for all three axes (no single-axis scale, shear
// or mirror); false otherwise.
static bool current_turn(double turn[3][3])
{
    if (stk_ptr < 0 || stk_ptr >= MATRIX_STACK_SIZE)
        return false;
    const matrix4& m = xform_mat_stk[stk_ptr];
    double a[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            a[r][c] = m[r][c];
    double gram[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            gram[r][c] = a[0][r] * a[0][c] + a[1][r] * a[1][c] + a[2][r] * a[2][c];
    double s2 = (gram[0][0] + gram[1][1] + gram[2][2]) / 3.0;
    if (!(s2 > 0.0) || !std::isfinite(s2) || !(determinant3(a) > 0.0))
        return false;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (std::fabs(gram[r][c] - (r == c ? s2 : 0.0)) > EVEN_TOLERANCE * s2)
                return false;
    double s = std::sqrt(s2);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            turn[r][c] = a[r][c] / s;
    return true;
}

// Angles (radians) a, b, c with x = Rx(a) Ry(b) Rz(c) for a rotation x.
static void turn_angles(const double x[3][3], double* a, double* b, double* c)
{
    double sb = std::fmax(-1.0, std::fmin(1.0, x[0][2]));
    *b = std::asin(sb);
    // NOTE: within 5e-5 radians of the pole the turn about z is left out,
    // which moves no point by as much as a tenth of a pixel.
    if (std::fabs(sb) < 1.0 - 1e-9) {
        *c = std::atan2(-x[0][1], x[0][0]);
        *a = std::atan2(-x[1][2], x[2][2]);
    } else {
        // Looking along the y axis: the turns about x and z coincide.
        *c = 0.0;
        *a = std::atan2(x[2][1], x[1][1]);
    }
}

// The scene's half-side as the current view scales it: by the longest of
// the images of the three unit axes.
static double scaled_scene_reach()
{
    if (stk_ptr < 0 || stk_ptr >= MATRIX_STACK_SIZE)
        return xwe;
    const matrix4& m = xform_mat_stk[stk_ptr];
    double longest = 0.0;
    for (int c = 0; c < 3; c++)
        longest = std::fmax(longest, std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]));
    return longest * xwe;
}

static void add_turn(made_commands* mc, const char* axis, double radians)
{
    double value = radians * COMMAND_DEGREES_PER_RADIAN;
    if (std::fabs(value) >= LEAST_TURN)
        add_view_command(mc, "ro", axis, value, TURN_DIGITS);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool is_view_name(const char* name)
{
    return name != nullptr && find_orientation(name) != nullptr;
}

void fit_view(command_loop_state* st, text_stream* necout_fp)
{
    double lo[3], hi[3];
    made_commands mc{};
    if (!projected_extent(lo, hi)) {
        add_command_line(&mc, "");
        carry_out_made_commands(st, mc, necout_fp);
        return;
    }
    const double scales[3] = {st->current_scale_x, st->current_scale_y, st->current_scale_z};
    const char* const axes[3] = {"x", "y", "z"};
    const double pixels[3] = {pixels_per_unit_x(), pixels_per_unit_y(), pixels_per_unit_x()};
    // NOTE: the middle is also moved to depth 0, which the picture does not
    // show: later turns then turn the structure about its own middle.
    for (int k = 0; k < 3; k++) {
        double centre = (lo[k] + hi[k]) / 2;
        if (std::fabs(centre) * pixels[k] >= LEAST_PIXELS)
            add_view_command(&mc, "tr", axes[k], -centre / scales[k]);
    }
    double half = std::fmax(hi[0] - lo[0], hi[1] - lo[1]) / 2;
    // NOTE: a structure that projects onto a single point cannot be scaled
    // to fill the plot; it is only moved to the middle.
    double factor = half > POINT_EXTENT * scaled_scene_reach() ? FIT_FILL * xwe / half : 1.0;
    if (std::fabs(factor - 1.0) * half * pixels_per_unit_x() >= LEAST_PIXELS)
        add_view_command(&mc, "sc", "a", factor);
    carry_out_made_commands(st, mc, necout_fp);
}

void turn_to_view(command_loop_state* st, text_stream* necout_fp)
{
    const orientation* o = find_orientation(st->axis);
    if (!o) {
        gfx::_outtext("iso, top, front\nor side.\n");
        return;
    }
    double turn[3][3];
    if (!current_turn(turn)) {
        gfx::_outtext("uneven view:\nre or un first.\n");
        return;
    }
    // x = target . turn^T carries the current view to the target.
    double x[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            x[r][c] = o->rows[r][0] * turn[c][0] + o->rows[r][1] * turn[c][1] + o->rows[r][2] * turn[c][2];
    double a, b, c;
    turn_angles(x, &a, &b, &c);
    made_commands mc{};
    add_turn(&mc, "z", c);
    add_turn(&mc, "y", b);
    add_turn(&mc, "x", a);
    carry_out_made_commands(st, mc, necout_fp);
    fit_view(st, necout_fp);
}
