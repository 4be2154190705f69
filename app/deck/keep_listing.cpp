// Keeping the engine's listing in a file of the user's choice, written as
// every output of the run is: through a temporary file beside it that takes
// its place only once complete.
#include <cstdio>

#include "deck.h"
#include "output_files.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Copies the file at from into out. False on an error (errno tells it).
static bool copy_file_into(const char* from, FILE* out)
{
    FILE* in = std::fopen(from, "rb");
    if (!in)
        return false;
    char chunk[65536];
    bool ok = true;
    size_t got;
    while (ok && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        ok = std::fwrite(chunk, 1, got, out) == got;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return ok;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool keep_listing(const char* listing, const char* path)
{
    return write_output_file(path, ROLE_KEPT_LISTING, [listing](FILE* out) { return copy_file_into(listing, out); });
}
