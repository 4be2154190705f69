// The multiple-wire junction table of the listing, read back row by row from
// the open listing each time the junction tests walk it.
#include <cstdint>

#include "listing.h"
#include "listing_internal.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Where the first junction heading of a listing stream is. The listing is
// not changed while it is open, so one search from its start answers every
// later walk: a listing without a table is read through once, not on every
// redraw, and a table is reached with one seek.
struct heading_place {
    uint64_t serial;        // stream searched (0: none yet)
    bool found;             // the stream has the heading
    int64_t after_heading;  // position of the line after the heading line
    int16_t title_lines;    // lines between the heading and the first row
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static heading_place junc_heading = {0, false, 0, 0};

// ----------------------------------------------------------------------------
// Helpers (declarations)
// ----------------------------------------------------------------------------

static bool seek_past_heading(text_stream* fp);
static bool skip_title_lines(text_stream* fp);

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Positions the listing at the first row of its first junction table (of
// whichever dialect comes first); 0 when there is no table or its first row
// holds no junction.
int16_t find_mult_junc_table()
{
    text_stream* fp = necout_fp;
    if (fp == nullptr || !seek_past_heading(fp))
        return 0;
    char line[LINE_BUF_SIZE];
    if (!skip_title_lines(fp) || fget_line(fp, line) == -1)
        return 0;
    if (strpar_int(line, 1) == 0)
        return 0;
    if (!seek_past_heading(fp))
        return 0;
    skip_title_lines(fp);
    return 1;
}

// Reads the next row: its junction number (0 at the end of the table) and
// its segment numbers as printed, followed by a 0.
void get_junc_data(int16_t* junc_num, int16_t junc_segs[JUNC_SEGS_SIZE])
{
    char line[LINE_BUF_SIZE];
    if (necout_fp == nullptr || fget_line(necout_fp, line) == -1) {
        *junc_num = 0;
        return;
    }
    *junc_num = strpar_int(line, 1);
    if (*junc_num == 0)
        return;
    // NOTE: a 200-character line holds at most 99 numbers after the junction
    // number; the last entry is kept for the terminating 0 all the same.
    for (int k = 0; k < JUNC_SEGS_SIZE - 1; ++k) {
        junc_segs[k] = strpar_int(line, static_cast<int16_t>(k + 2));
        if (junc_segs[k] == 0)
            return;
    }
    junc_segs[JUNC_SEGS_SIZE - 1] = 0;
}

// What the start-up scan found, so that no walk has to look again.
void remember_junction_heading(const text_stream* fp, bool found, int64_t after_heading, int16_t title_lines)
{
    junc_heading = {text_stream_serial(fp), found, after_heading, title_lines};
}

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Puts the listing right after its first heading line, as if it had been
// rewound and read up to there; false when the listing has no heading.
static bool seek_past_heading(text_stream* fp)
{
    const uint64_t serial = text_stream_serial(fp);
    if (junc_heading.serial != serial) {
        junc_heading = {serial, false, 0, 0};
        rewind_text_stream(fp);
        char spare[LINE_BUF_SIZE];
        const char* text = nullptr;
        int text_length = 0;
        while (const listing_heading* h = next_heading(fp, spare, &text, &text_length)) {
            if (h->action == ACT_JUNCTIONS) {
                junc_heading.found = true;
                junc_heading.after_heading = tell_text_stream(fp);
                junc_heading.title_lines = h->layout.head_lines;
                return true;
            }
        }
        return false;
    }
    if (junc_heading.found)
        seek_text_stream(fp, junc_heading.after_heading);
    return junc_heading.found;
}

// Reads the column titles between the heading and the first row; false when
// the listing ends among them.
static bool skip_title_lines(text_stream* fp)
{
    char line[LINE_BUF_SIZE];
    for (int k = 0; k < junc_heading.title_lines; ++k) {
        if (fget_line(fp, line) == -1)
            return false;
    }
    return true;
}
