// PLACEHOLDER until the graphics library and the platform layer land; delete this file then.
#include "graphlib.h"
#include "png_write.h"

void term_graphics() {}
bool write_screen_png(const char*) { return false; }
