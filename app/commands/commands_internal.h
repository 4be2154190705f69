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
