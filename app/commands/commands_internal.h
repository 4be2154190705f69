// What the command loop shares with its view commands.
#pragma once

#include "commands.h"

// True when field 1 of the line is exactly name.
bool is_command(const command_loop_state* st, const char* name);
// Splits st->command_line into command, axis and number.
void split_command_line(command_loop_state* st);

// Carries out a view command ("sc", "tr", "ro", "sh") whose line is in the
// history (typed, recalled or, when undoing, popped). A result that would not
// be a finite number is refused with a message; a typed command is then taken
// off the history again.
void carry_out_view_command(command_loop_state* st, bool undoing);
// "un": pops the newest view command and turns it into its inverse. False,
// after the message, when there is nothing to undo or a zero scale factor
// cannot be inverted (the entry is popped then too).
bool prepare_undo(command_loop_state* st);
// "re": view, scales, history and flags back to their start values.
void reset_view(command_loop_state* st);

// ----------------------------------------------------------------------------
// Command lines the program makes (cmd3d.cpp)
// ----------------------------------------------------------------------------

constexpr int MAX_MADE_COMMANDS = 4;

// Command lines made by the program (for a pointer gesture, "fi", "vi"),
// echoed and carried out like typed ones; an empty line stands for a value
// that is not a finite number.
struct made_commands {
    char lines[MAX_MADE_COMMANDS][CMD_LINE_SIZE];
    int num_lines;
};

// Adds "command axis value", the value written with up to the given number
// of significant digits (fewer, down to six, to keep the line within the
// command window's width).
void add_view_command(made_commands* mc, const char* command, const char* axis, double value, int digits = 6);
// Adds a whole line.
void add_command_line(made_commands* mc, const char* line);
// Writes each line in the command window in the colour of typed lines, as
// if it had been typed, and carries it out; an empty line writes "out of
// range." instead.
void carry_out_made_commands(command_loop_state* st, const made_commands& mc, text_stream* necout_fp);

// ----------------------------------------------------------------------------
// Framing (framing_commands.cpp)
// ----------------------------------------------------------------------------

// "fi": moves the middle of the structure's extent to the middle of the
// plot (and to depth 0) and scales it to fill the plot, as "tr x", "tr y",
// "tr z" and "sc a" commands.
void fit_view(command_loop_state* st, text_stream* necout_fp);
// "vi NAME": turns to the named orientation with "ro" commands and fits.
void turn_to_view(command_loop_state* st, text_stream* necout_fp);

// ----------------------------------------------------------------------------
// Inspection (inspect_commands.cpp)
// ----------------------------------------------------------------------------

// "in N" and "in": highlights a record and describes it in the window.
void inspect(command_loop_state* st);

// ----------------------------------------------------------------------------
// Pointer gestures (pointer_commands.cpp)
// ----------------------------------------------------------------------------

// Follows the gesture that begins with last_pointer_event() (a press or a
// wheel notch) to its end, showing live frames, and carries out the view
// commands it stands for. The line being typed is interrupted for their
// echo and goes on afterwards.
void follow_pointer(command_loop_state* st, cmd_line_edit* ed, text_stream* necout_fp);
