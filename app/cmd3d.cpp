// The command loop: reads two-letter commands in the command window, keeps
// the history of view commands, builds the view matrices and redraws.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "3d_g_lib.h"
#include "commands.h"
#include "console.h"
#include "flags.h"
#include "graph.h"
#include "nec_glib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// A display flag and the command that toggles it.
struct toggle_command {
    const char* name;
    int16_t* flag;
};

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

char command_list[HISTORY_SIZE][CMD_LINE_SIZE];
int16_t cmnd_list_top = -1;

static const toggle_command TOGGLE_COMMANDS[] = {
    {"gr", &grid_on}, {"ma", &markers_on}, {"ta", &tags_on},
    {"nu", &numbers_on}, {"3d", &seg_3d},
};

static const shear_plane SHEAR_PLANES[] = {
    {"xy", 1, 0}, {"xz", 2, 0}, {"yx", 0, 1}, {"yz", 2, 1}, {"zx", 0, 2}, {"zy", 1, 2},
};

// Colour of the command line and of the loop's messages.
constexpr int16_t COMMAND_TEXT_COLOR = 5;
// Seconds "wt" waits.
constexpr int16_t WAIT_COMMAND_SECONDS = 5;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_command(const command_loop_state* st, const char* name)
{
    return std::strcmp(st->command, name) == 0;
}

static bool is_view_command(const char* command)
{
    return std::strcmp(command, "sc") == 0 || std::strcmp(command, "tr") == 0 ||
           std::strcmp(command, "ro") == 0 || std::strcmp(command, "sh") == 0;
}

// Copies a line of at most CMD_LINE_SIZE - 1 characters and its terminator.
static void copy_line(char* to, const char* from)
{
    std::snprintf(to, CMD_LINE_SIZE, "%s", from);
}

// Splits the line into command, axis and number.
static void split_command_line(command_loop_state* st)
{
    strpar_str_n(st->command_line, 1, st->command, CMD_FIELD_SIZE);
    strpar_str_n(st->command_line, 2, st->axis, CMD_FIELD_SIZE);
    st->number = strpar_dbl(st->command_line, 3);
}

// Shows a recalled line on the row where the empty line was entered.
static void show_recalled_line(const char* line)
{
    gfx::rccoord pos = gfx::_gettextposition();
    if (pos.row > 1)
        gfx::_settextposition(static_cast<int16_t>(pos.row - 1), pos.col);
    gfx::_outtext(line);
    gfx::_outtext("\n");
}

static bool matrix_is_finite(const matrix4 m)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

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
    const matrix4& current = xform_mat_stk[stk_ptr];
    matrix4 product;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            product[i][j] = 0.0;
            for (int k = 0; k < 4; k++)
                product[i][j] += out_mat[i][k] * current[k][j];
        }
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

// Carries out a view command whose line is in the history (typed, recalled
// or, for an undo, popped). A result that would not be a finite number is
// refused: a typed command is taken off the history again.
static void carry_out_view_command(command_loop_state* st, bool undoing)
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

    if (!view_stays_finite(st->out_mat, next)) {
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
static bool prepare_undo(command_loop_state* st)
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
static void reset_view(command_loop_state* st)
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
    false_test_flags();
    get_ident_mat(st->out_mat);
    draw_nec_xform("re", st->out_mat);
}

// Toggles the display flag of a toggle command. False for other commands.
static bool toggle_display_flag(const char* command)
{
    for (const toggle_command& t : TOGGLE_COMMANDS)
        if (std::strcmp(command, t.name) == 0) {
            *t.flag = *t.flag == 0 ? 1 : 0;
            return true;
        }
    return false;
}

// The command table; returns 0 for "qu".
static int16_t dispatch_command(command_loop_state* st, text_stream* necout_fp, bool undoing)
{
    if (is_view_command(st->command)) {
        carry_out_view_command(st, undoing);
    } else if (is_command(st, "re")) {
        reset_view(st);
    } else if (toggle_display_flag(st->command) || select_test(st->command)) {
        draw_nec_xform(st->command, st->out_mat);
    } else if (is_command(st, "cu")) {
        if (colour_by_current(st->command_line, necout_fp))
            draw_nec_xform(st->command, st->out_mat);
    } else if (is_command(st, "cl")) {
        gfx::_clearscreen(gfx::_GWINDOW);
    } else if (is_command(st, "wt")) {
        cmd::sleep(WAIT_COMMAND_SECONDS);
    } else if (is_command(st, "he")) {
        help();
    } else if (is_command(st, "ep")) {
        endpoints(st->command_line);
    } else if (is_command(st, "lf")) {
        list_frequencies();
    } else if (is_command(st, "rf")) {
        list_view_commands();
    } else if (is_command(st, "qu")) {
        return 0;
    }
    return 1;
}

// ----------------------------------------------------------------------------
// Public functions: history
// ----------------------------------------------------------------------------

void history_empty()
{
    cmnd_list_top = -1;
}

void history_store(const char* line)
{
    if (cmnd_list_top >= -1 && cmnd_list_top < HISTORY_SIZE - 1)
        cmnd_list_top++;
    else
        cmnd_list_top = 0;
    copy_line(command_list[cmnd_list_top], line);
}

bool history_recall(char* line)
{
    if (cmnd_list_top < 0 || cmnd_list_top >= HISTORY_SIZE)
        return false;
    copy_line(line, command_list[cmnd_list_top]);
    return true;
}

bool history_pop(char* line)
{
    if (!history_recall(line))
        return false;
    cmnd_list_top--;
    return true;
}

// ----------------------------------------------------------------------------
// Public functions: the command loop
// ----------------------------------------------------------------------------

int16_t axis_code(const char* axis)
{
    // NOTE: 'w' is 119 and would come out as 0, the code of "all axes";
    // it names no axis, so it gets a code no command knows.
    if (axis[0] == 'a')
        return 0;
    if (axis[0] == 'w')
        return -1;
    return static_cast<int16_t>(static_cast<unsigned char>(axis[0]) - 119);
}

void start_command_loop(command_loop_state* st)
{
    std::memset(st, 0, sizeof *st);
    history_empty();
    st->current_scale_x = 1.0;
    st->current_scale_y = 1.0;
    st->current_scale_z = 1.0;
    false_test_flags();
    flush_matrix();
    get_ident_mat(st->out_mat);
    replace_matrix(st->out_mat);
    draw_nec_xform("", st->out_mat);
}

int16_t carry_out_command(command_loop_state* st, text_stream* necout_fp)
{
    if (st->command_line[0] == '\0' && history_recall(st->command_line))
        show_recalled_line(st->command_line);
    split_command_line(st);
    if (is_view_command(st->command))
        history_store(st->command_line);
    bool undoing = is_command(st, "un");
    if (undoing && !prepare_undo(st))
        return 1;
    st->n_axis = axis_code(st->axis);
    get_ident_mat(st->out_mat);
    return dispatch_command(st, necout_fp, undoing);
}

void cmd3d(text_stream* necout_fp)
{
    command_loop_state st;
    start_command_loop(&st);
    for (;;) {
        if (!edit_cmd_line(st.command_line, CMD_LINE_SIZE, COMMAND_TEXT_COLOR))
            return;
        if (carry_out_command(&st, necout_fp) == 0)
            return;
    }
}

void cmd::sleep(int16_t seconds)
{
    // NOTE: waits in slices on the platform clock instead of spinning; the
    // slice count also ends the wait should the clock not advance.
    constexpr int SLICE_MS = 50;
    long start = time_seconds();
    long max_slices = (static_cast<long>(seconds) + 1) * (1000 / SLICE_MS);
    for (long n = 0; time_seconds() - start < seconds && n < max_slices; n++)
        wait_milliseconds(SLICE_MS);
}
