// The command loop: reads two-letter commands in the command window, stores
// the view commands in the history and hands each command to its carrier.
#include <cstring>

#include "3d_g_lib.h"
#include "commands.h"
#include "commands_internal.h"
#include "console.h"
#include "graph.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// A display flag and the command that toggles it.
struct toggle_command {
    const char* name;
    int16_t* flag;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const toggle_command TOGGLE_COMMANDS[] = {
    {"gr", &grid_on}, {"ma", &markers_on}, {"ta", &tags_on},
    {"nu", &numbers_on}, {"3d", &seg_3d},
};

// Colour of the command line and of the loop's messages.
constexpr int16_t COMMAND_TEXT_COLOR = 5;
// Seconds "wt" waits.
constexpr int16_t WAIT_COMMAND_SECONDS = 5;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_view_command(const char* command)
{
    return std::strcmp(command, "sc") == 0 || std::strcmp(command, "tr") == 0 ||
           std::strcmp(command, "ro") == 0 || std::strcmp(command, "sh") == 0;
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
// Public functions
// ----------------------------------------------------------------------------

bool is_command(const command_loop_state* st, const char* name)
{
    return std::strcmp(st->command, name) == 0;
}

void split_command_line(command_loop_state* st)
{
    strpar_str_n(st->command_line, 1, st->command, CMD_FIELD_SIZE);
    strpar_str_n(st->command_line, 2, st->axis, CMD_FIELD_SIZE);
    st->number = strpar_dbl(st->command_line, 3);
    st->number_beyond_range = strpar_dbl_beyond_range(st->command_line, 3);
}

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
    // NOTE: the whole time by the platform's steady clock, not whole clock
    // seconds (which would end the wait up to a second early), and without
    // spinning; keys typed meanwhile stay buffered.
    wait_milliseconds(seconds > 0 ? seconds * 1000 : 0);
}
