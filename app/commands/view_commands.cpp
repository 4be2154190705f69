// The view commands: scale, translate, rotate and shear build their matrix
// and redraw; undo carries out the inverse of the newest stored command;
// reset puts the view, the flags and the history back to their start.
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

// A shear plane: the element of the identity that takes the factor.
struct shear_plane {
    const char* name;
    int row;
    int col;
};

// The cumulative scales a view command leaves behind.
struct scales {
    double x, y, z;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const shear_plane SHEAR_PLANES[] = {
    {"xy", 1, 0}, {"xz", 2, 0}, {"yx", 0, 1}, {"yz", 2, 1}, {"zx", 0, 2}, {"zy", 1, 2},
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// True when out_mat, composed with the current transformation, and the new
// cumulative scales all stay finite numbers.
static bool view_stays_finite(const matrix4 out_mat, const scales& next)
{
    if (!std::isfinite(next.x) || !std::isfinite(next.y) || !std::isfinite(next.z))
        return false;
    if (!matrix_is_finite(out_mat))
        return false;
    if (stk_ptr < 0 || stk_ptr >= MATRIX_STACK_SIZE)
        return false;
    matrix4 product;
    multiply_matrices(out_mat, xform_mat_stk[stk_ptr], product);
    return matrix_is_finite(product);
}

// Builds out_mat for "sc" and the cumulative scales after it.
static void build_scale(command_loop_state* st, scales* next)
{
    double f = st->number;
    switch (st->n_axis) {
    case 1:
        next->x *= f;
        get_scaling_mat(f, 1.0, 1.0, st->out_mat);
        break;
    case 2:
        next->y *= f;
        get_scaling_mat(1.0, f, 1.0, st->out_mat);
        break;
    case 3:
        next->z *= f;
        get_scaling_mat(1.0, 1.0, f, st->out_mat);
        break;
    case 0:
        next->x *= f;
        next->y *= f;
        next->z *= f;
        get_scaling_mat(f, f, f, st->out_mat);
        break;
    default:
        break;
    }
}

// Builds out_mat for "tr": the distance grows with the axis' magnification.
static void build_translate(command_loop_state* st)
{
    double d = st->number;
    switch (st->n_axis) {
    case 1:
        get_translate_mat(d * st->current_scale_x, 0.0, 0.0, st->out_mat);
        break;
    case 2:
        get_translate_mat(0.0, d * st->current_scale_y, 0.0, st->out_mat);
        break;
    case 3:
        get_translate_mat(0.0, 0.0, d * st->current_scale_z, st->out_mat);
        break;
    default:
        break;
    }
}

// Builds out_mat for "sh" from the whole plane field.
static void build_shear(command_loop_state* st)
{
    for (const shear_plane& p : SHEAR_PLANES)
        if (std::strcmp(st->axis, p.name) == 0)
            st->out_mat[p.row][p.col] = st->number;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Carries out a view command whose line is in the history (typed, recalled
// or, for an undo, popped). A value beyond the range of a double, or a
// result that would not be a finite number, is refused: a typed command is
// taken off the history again.
void carry_out_view_command(command_loop_state* st, bool undoing)
{
    scales next{st->current_scale_x, st->current_scale_y, st->current_scale_z};
    if (is_command(st, "sc"))
        build_scale(st, &next);
    else if (is_command(st, "tr"))
        build_translate(st);
    else if (is_command(st, "ro"))
        get_rotate_mat(st->number, st->n_axis, st->out_mat);
    else
        build_shear(st);

    // NOTE: a value beyond the range of a double converts as 0.0, which
    // would flatten the picture; it is out of range like its result.
    if (st->number_beyond_range || !view_stays_finite(st->out_mat, next)) {
        if (undoing) {
            gfx::_outtext("no can undo.\n");
        } else {
            char discarded[CMD_LINE_SIZE];
            history_pop(discarded);
            gfx::_outtext("out of range.\n");
        }
        return;
    }
    st->current_scale_x = next.x;
    st->current_scale_y = next.y;
    st->current_scale_z = next.z;
    draw_nec_xform(st->command, st->out_mat);
}

// Pops the newest view command and turns it into its inverse. Returns false,
// after the message, when there is nothing to undo or a zero scale factor
// cannot be inverted (the entry is popped then too).
bool prepare_undo(command_loop_state* st)
{
    if (!history_pop(st->command_line)) {
        gfx::_outtext("no can undo.\n");
        return false;
    }
    split_command_line(st);
    st->n_axis = axis_code(st->axis);
    if (is_command(st, "sc")) {
        bool scale_applied = st->n_axis >= 0 && st->n_axis <= 3;
        if (st->number == 0.0 && scale_applied) {
            gfx::_outtext("no can undo.\n");
            return false;
        }
        st->number = st->number == 0.0 ? 0.0 : 1.0 / st->number;
    } else {
        st->number = -st->number;
    }
    return true;
}

// "re": view, scales, history and flags back to their start values.
void reset_view(command_loop_state* st)
{
    st->current_scale_x = 1.0;
    st->current_scale_y = 1.0;
    st->current_scale_z = 1.0;
    history_empty();
    grid_on = 1;
    markers_on = 0;
    numbers_on = 0;
    tags_on = 0;
    seg_3d = 0;
    readable_on = 0;
    patch_squares_on = 0;
    set_inspected_record(-1);
    false_test_flags();
    get_ident_mat(st->out_mat);
    draw_nec_xform("re", st->out_mat);
}
