// The command interpreter: the command loop with its history of view
// commands, the information commands and the test and current commands.
#pragma once

#include <cstdint>

#include "strp_lib.h"

constexpr int CMD_LINE_SIZE = 20;
constexpr int HISTORY_SIZE = 50;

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
