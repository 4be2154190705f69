// The command interpreter: the display and test selection flags, the command
// loop with its history of view commands, the information commands and the
// test and current commands.
#pragma once

#include <cstdint>

#include "3d_g_lib.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Display and test selection flags (flags.cpp): written by the command loop,
// read by the redraw and the checks. Each holds 0 or 1.
// ----------------------------------------------------------------------------

extern int16_t grid_on;
extern int16_t markers_on;
extern int16_t tags_on;
extern int16_t numbers_on;
extern int16_t seg_3d;
extern int16_t curr_on;
// The frequency (MHz) whose currents colour the picture, while curr_on is 1.
extern double shown_current_freq;
// Numbers written readably ("rn") and patches drawn as squares in solid
// mode ("ps"); neither is on at start or after "re".
extern int16_t readable_on;
extern int16_t patch_squares_on;

extern int16_t rad_ratio;
extern int16_t seg_radius;
extern int16_t seg_length;
extern int16_t junc_unconnected;
extern int16_t junc_seg_len_rat;
extern int16_t junc_rad_rat;
extern int16_t junc_seg_rad_rat;
// The extra group of rules ("xc"), a group of its own.
extern int16_t extra_checks;

extern int16_t save_flag;

// Switches every test and the current colouring off.
void false_test_flags();
// Selects all seven tests (current colouring off), as the batch check runs them.
void select_every_test();
// Puts every flag back to its program-start value (tests use it).
void reset_flags();

constexpr int CMD_LINE_SIZE = 20;
constexpr int HISTORY_SIZE = 50;
// A command or axis field keeps at most 9 characters and its terminator.
constexpr int CMD_FIELD_SIZE = 10;

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// What one run of the command loop works on: the line, its fields, the
// matrix of the current command and the products of all scale factors.
struct command_loop_state {
    char command_line[CMD_LINE_SIZE];
    char command[CMD_FIELD_SIZE];
    char axis[CMD_FIELD_SIZE];
    double number;
    bool number_beyond_range;   // field 3 is a number too large for a double
    int16_t n_axis;
    matrix4 out_mat;
    double current_scale_x;
    double current_scale_y;
    double current_scale_z;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern char command_list[HISTORY_SIZE][CMD_LINE_SIZE];
extern int16_t cmnd_list_top;

// ----------------------------------------------------------------------------
// Command loop (cmd3d.cpp)
// ----------------------------------------------------------------------------

// Runs the interactive loop until "qu" (or the end of the input).
void cmd3d(text_stream* necout_fp);

// The start of the loop: history emptied, scales 1, tests and current
// colouring off, identity view, and the first picture drawn.
void start_command_loop(command_loop_state* st);
// Carries out st->command_line as one cycle of the loop (recall of an empty
// line, history, undo, the command table). Returns 0 for "qu", else 1.
int16_t carry_out_command(command_loop_state* st, text_stream* necout_fp);
// Axis code of an axis field: 'x' 1, 'y' 2, 'z' 3, 'a' 0, others outside.
int16_t axis_code(const char* axis);
// True for the orientations "vi" knows: "iso", "top", "front", "side".
bool is_view_name(const char* name);
// The orientation the loop turns to first, as if "vi NAME" had been typed
// before anything else (--view); null or empty for none.
void set_start_view(const char* name);

// History of view commands: a stack of 50 lines that wraps from 49 to 0.
void history_empty();
void history_store(const char* line);
// Copies the newest entry into line (CMD_LINE_SIZE bytes); false if empty.
bool history_recall(char* line);
// The same, and removes the entry.
bool history_pop(char* line);

namespace cmd {
// Waits the given number of seconds; keys typed meanwhile stay buffered.
void sleep(int16_t seconds);
}

// ----------------------------------------------------------------------------
// Information commands (info_commands.cpp)
// ----------------------------------------------------------------------------

void help();
void endpoints(const char* command);
void list_frequencies();        // "lf"
void list_view_commands();      // "rf"

// ----------------------------------------------------------------------------
// Test selection and current colouring (selection_commands.cpp)
// ----------------------------------------------------------------------------

// Applies a test selection command ("rr" ... "ja", "xc") to the test flags.
// Returns false, changing nothing, for any other command.
bool select_test(const char* command);
// "cu": switches every test off and loads the currents of the frequency in
// field 2, writing the colour legend or "NO CURRENT DATA". Returns true when
// the picture is to be redrawn.
bool colour_by_current(const char* command_line, text_stream* necout_fp);

// ----------------------------------------------------------------------------
// Exports (export_command.cpp)
// ----------------------------------------------------------------------------

// "ex": writes the next numbered SVG picture and CSV table of what is shown,
// beside the files of --svg and --export-csv, and names them in the command
// window.
void export_shown();
