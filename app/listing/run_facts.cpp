// What the listing says about the run besides the structure: whether its
// antenna environment shows a ground, and the segments that carry a voltage
// source. Both are read ahead of the scan, which then reads the same lines
// again, so the start-up log is the same as if they had not been looked at.
#include <cctype>
#include <cstring>

#include "listing.h"
#include "listing_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Lines looked at after an environment heading for the line that names the
// environment (the original leaves a blank line first, nec2c none).
constexpr int ENVIRONMENT_LINES = 4;
// Lines looked at after an input parameters heading for its first row (a
// blank line and two column titles in the original, two titles in nec2c's);
// the next heading ends the look in any case.
constexpr int INPUT_TITLE_LINES = 6;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// The beginnings of the environment lines that name a ground. NEC-2 prints
// "PERFECT GROUND" or "FINITE GROUND.  REFLECTION COEFFICIENT ..." (nec2c
// "FINITE GROUND - ..."), and nec2c puts "RADIAL WIRE GROUND SCREEN" above
// the ground under the screen; free space reads "FREE SPACE".
static const char* const GROUND_LINES[] = {"PERFECT GROUND", "FINITE GROUND", "RADIAL WIRE GROUND SCREEN"};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool names_a_ground(const char* text)
{
    for (const char* start : GROUND_LINES)
        if (std::strncmp(text, start, std::strlen(start)) == 0)
            return true;
    return false;
}

// The tag and segment number that begin a row of the input parameters: two
// whole numbers, the first followed by white space, the second by white
// space or the sign of the voltage that follows it without a blank.
static bool source_row(const char* line, long* tag, long* seg)
{
    const char* p = line;
    if (!scan_long(&p, tag) || !std::isspace(static_cast<unsigned char>(*p)))
        return false;
    if (!scan_long(&p, seg))
        return false;
    return *p == '\0' || *p == '-' || *p == '+' || std::isspace(static_cast<unsigned char>(*p));
}

// Adds a segment number to the sources, once; a number that can name no
// record is left out.
static void note_source(long seg)
{
    if (seg < 1 || seg > MAX_SEGS || run_facts.is_source[seg])
        return;
    run_facts.is_source[seg] = 1;
    run_facts.source_segs[run_facts.num_sources++] = static_cast<int16_t>(seg);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// NOTE: a stream that cannot go back (a pipe) is not read ahead: the ground
// and the sources then stay unknown rather than the scan missing a line.
void note_environment(text_stream* fp)
{
    if (!text_stream_seekable(fp))
        return;
    const int64_t start = tell_text_stream(fp);
    char line[LINE_BUF_SIZE];
    for (int k = 0; k < ENVIRONMENT_LINES; k++) {
        const int result = fget_line(fp, line);
        if (result == -1)
            break;
        if (result == 0)
            continue;
        if (names_a_ground(heading_text(line)))
            run_facts.ground = 1;
        break;
    }
    seek_text_stream(fp, start);
}

void note_input_parameters(text_stream* fp)
{
    if (!text_stream_seekable(fp))
        return;
    const int64_t start = tell_text_stream(fp);
    char line[LINE_BUF_SIZE];
    bool in_rows = false;
    for (int k = 0;; k++) {
        if (fget_line(fp, line) == -1)
            break;
        long tag = 0;
        long seg = 0;
        if (find_heading(heading_text(line)) != nullptr)
            break;
        if (source_row(line, &tag, &seg)) {
            in_rows = true;
            note_source(seg);
            continue;
        }
        if (in_rows || k >= INPUT_TITLE_LINES)
            break;
    }
    seek_text_stream(fp, start);
}
