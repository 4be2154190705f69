// PLACEHOLDER until the graphics library and the platform layer land; delete this file then.
#include <cstdio>

#include "console.h"
#include "display.h"
#include "graphlib.h"
#include "png_write.h"
#include "progdir.h"

char progpath[PROGPATH_SIZE];
bool data_file_path(const char* name, char* out, int outsize)
{
    const int n = std::snprintf(out, static_cast<size_t>(outsize), "%s%s", progpath, name);
    return n >= 0 && n < outsize;
}
void select_display(display_kind, int, const char*) {}
bool open_display(char*, int) { return true; }
void close_display() {}
bool load_key_script(const char*, char*, int) { return false; }
void use_stdin_keys(bool) {}
