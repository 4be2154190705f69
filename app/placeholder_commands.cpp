// PLACEHOLDER until the command loop lands; delete this file then.
#include "commands.h"

void cmd3d(text_stream*) {}
