// The history of view commands: a stack of 50 lines that wraps from the
// 50th entry back to the first, recalled by an empty line and popped by "un".
#include <cstdio>

#include "commands.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

char command_list[HISTORY_SIZE][CMD_LINE_SIZE];
int16_t cmnd_list_top = -1;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Copies a line of at most CMD_LINE_SIZE - 1 characters and its terminator.
static void copy_line(char* to, const char* from)
{
    std::snprintf(to, CMD_LINE_SIZE, "%s", from);
}

// ----------------------------------------------------------------------------
// Public functions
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
