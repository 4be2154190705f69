// The program's own directory, where the help text and the raster font file
// are looked for.
#include "progdir.h"

#include <sys/stat.h>

#include <cstdio>

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

char progpath[PROGPATH_SIZE];

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Joins the parts into out; false when the result does not fit.
static bool join_path(char* out, int outsize, const char* dir, const char* middle, const char* name)
{
    if (outsize <= 0)
        return false;
    int n = std::snprintf(out, static_cast<size_t>(outsize), "%s%s%s", dir, middle, name);
    return n >= 0 && n < outsize;
}

static bool is_regular_file(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool data_file_path(const char* name, char* out, int outsize)
{
    if (!name || !out)
        return false;
    // An installed program finds its data in ../share/antview beside bin/.
    char installed[PROGPATH_SIZE + 64];
    if (!join_path(out, outsize, progpath, "", name))
        return false;
    if (is_regular_file(out))
        return true;
    if (join_path(installed, static_cast<int>(sizeof installed), progpath, "../share/antview/", name) &&
        is_regular_file(installed) && join_path(out, outsize, installed, "", ""))
        return true;
    return join_path(out, outsize, progpath, "", name);
}
