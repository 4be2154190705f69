// The command loop: reads two-letter commands in the command window, stores
// the view commands in the history and hands each command to its carrier.
#include <cmath>
#include <cstdio>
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
    {"nu", &numbers_on}, {"3d", &seg_3d}, {"rn", &readable_on},
    {"ps", &patch_squares_on},
};

// The orientation the loop turns to first (--view), empty for none.
static char START_VIEW[CMD_FIELD_SIZE];

// Colour of the command line and of the loop's messages.
constexpr int16_t COMMAND_TEXT_COLOR = 5;
// Width of the command window, and the fewest significant digits of a
// value in a command line the program makes.
constexpr int COMMAND_WINDOW_COLS = 15;
constexpr int MIN_MADE_DIGITS = 6;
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
    } else if (is_command(st, "fi")) {
        fit_view(st, necout_fp);
    } else if (is_command(st, "vi")) {
        turn_to_view(st, necout_fp);
    } else if (is_command(st, "in")) {
        inspect(st);
    } else if (is_command(st, "ex")) {
        export_shown();
    } else if (is_command(st, "qu")) {
        return 0;
    }
    return 1;
}

// Reads one command line; pointer gestures that come meanwhile are followed
// and carried out. False when the input ended.
static bool read_command_line(command_loop_state* st, text_stream* necout_fp)
{
    cmd_line_edit ed;
    begin_cmd_line(&ed, st->command_line, CMD_LINE_SIZE, COMMAND_TEXT_COLOR);
    cmd_line_end end;
    while ((end = continue_cmd_line(&ed)) == LINE_POINTER)
        follow_pointer(st, &ed, necout_fp);
    return end == LINE_ENTERED;
}

// The orientation of --view, carried out as if "vi NAME" had been typed.
static void turn_to_start_view(command_loop_state* st, text_stream* necout_fp)
{
    if (START_VIEW[0] == '\0')
        return;
    made_commands mc{};
    char line[CMD_LINE_SIZE];
    std::snprintf(line, sizeof line, "vi %s", START_VIEW);
    add_command_line(&mc, line);
    carry_out_made_commands(st, mc, necout_fp);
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
    turn_to_start_view(&st, necout_fp);
    for (;;) {
        if (!read_command_line(&st, necout_fp))
            return;
        if (carry_out_command(&st, necout_fp) == 0)
            return;
    }
}

void set_start_view(const char* name)
{
    std::snprintf(START_VIEW, sizeof START_VIEW, "%s", name && is_view_name(name) ? name : "");
}

void add_view_command(made_commands* mc, const char* command, const char* axis, double value, int digits)
{
    if (mc->num_lines >= MAX_MADE_COMMANDS)
        return;
    char* line = mc->lines[mc->num_lines++];
    line[0] = '\0';
    if (!std::isfinite(value))
        return;
    // NOTE: as many of the digits asked for as keep the line on one row of
    // the command window, but never fewer than six.
    for (int d = digits; d >= MIN_MADE_DIGITS; d--) {
        int n = std::snprintf(line, CMD_LINE_SIZE, "%s %s %.*g", command, axis, d, value);
        if (n <= COMMAND_WINDOW_COLS || d == MIN_MADE_DIGITS)
            break;
    }
}

void add_command_line(made_commands* mc, const char* line)
{
    if (mc->num_lines < MAX_MADE_COMMANDS)
        std::snprintf(mc->lines[mc->num_lines++], CMD_LINE_SIZE, "%s", line);
}

void carry_out_made_commands(command_loop_state* st, const made_commands& mc, text_stream* necout_fp)
{
    for (int k = 0; k < mc.num_lines && k < MAX_MADE_COMMANDS; k++) {
        gfx::_settextcolor(COMMAND_TEXT_COLOR);
        if (mc.lines[k][0] == '\0') {
            gfx::_outtext("out of range.\n");
            continue;
        }
        gfx::_outtext(mc.lines[k]);
        gfx::_outtext("\n");
        std::snprintf(st->command_line, CMD_LINE_SIZE, "%s", mc.lines[k]);
        carry_out_command(st, necout_fp);
    }
}

void cmd::sleep(int16_t seconds)
{
    // NOTE: the whole time by the platform's steady clock, not whole clock
    // seconds (which would end the wait up to a second early), and without
    // spinning; keys typed meanwhile stay buffered.
    wait_milliseconds(seconds > 0 ? seconds * 1000 : 0);
}
