// PLACEHOLDER until the graphics library and the platform layer land; delete this file then.
#include "console.h"
#include "display.h"
#include "graphlib.h"
#include "png_write.h"

void select_display(display_kind, int, const char*) {}
bool open_display(char*, int) { return true; }
void close_display() {}
bool load_key_script(const char*, char*, int) { return false; }
void use_stdin_keys(bool) {}
