// Lines of the segmentation and surface patch tables: read whole, however
// long, so that a line whose numbers fit the table is never cut in two.
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_white(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

int fget_table_line(text_stream* fp, char* string, int size, bool* as_fget_line)
{
    if (size <= 0)
        return -1;
    int n = 0;
    int raw = 0;            // characters of the line as it stands
    int c = 0;
    bool cut = false;       // a NUL ended the text of the line
    bool content = false;   // something other than a blank in the line
    while ((c = read_text_char(fp)) != -1 && c != '\n') {
        content = content || c != ' ';
        raw++;
        // NOTE: a NUL ends the text of a table line, as it ends any line,
        // but not the table: the rest of the line is dropped, not read as a
        // line of its own.
        cut = cut || c == '\0';
        if (cut)
            continue;
        // Beyond the first 200 characters a run of white space is kept as
        // its first character, so that blanks never crowd out numbers.
        if (n >= LINE_MAX_CHARS && is_white(c) && is_white(string[n - 1]))
            continue;
        if (n < size - 1)
            string[n++] = static_cast<char>(c);
    }
    string[n] = '\0';
    if (as_fget_line)
        *as_fget_line = !cut && raw <= LINE_MAX_CHARS;
    if (c == -1)
        return -1;
    return content ? '\n' : 0;
}
