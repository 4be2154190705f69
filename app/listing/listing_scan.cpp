// The start-up scan of the listing: section headings echoed as a progress
// log, comments and frequencies read here, the tables handed to their readers.
#include <cstdio>
#include <cstring>

#include "listing.h"
#include "listing_internal.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr const char* KERNEL_NOTE = "THE EXTENDED THIN WIRE KERNEL WILL BE USED";

// What the start-up scan notes for the readers that come back to the
// listing later: the current search walks every line for FREQUENCY headings
// and the junction tests walk every line for the first junction heading,
// while the scan hands the lines of a section to its reader. Both meet the
// same headings unless a section swallows one (a table whose closing blank
// line is missing, say); the scan watches the lines of every section for
// those headings and, when one turns up there, leaves the reader to its own
// walk.
struct scan_watch {
    bool active;               // a scan from the start of the listing runs
    bool freq_inside;          // a FREQUENCY heading was read as a section line
    bool junc_inside;          // so was a junction heading, before the first
                               // one the scan met itself
    bool junc_found;
    int64_t junc_after_heading;
    int16_t junc_title_lines;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

listing_notes scan_notes;

static char scanbuf[LINE_BUF_SIZE];
// Where the next segment or patch record goes.
static segment_list* seglist_pt = seg_list;
static scan_watch watch;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Appends text to the report, when there is one; a failure is told once.
static void write_report(FILE* err_fp, const char* text)
{
    if (!err_fp)
        return;
    if (std::fputs(text, err_fp) < 0)
        tell_report_write_failure();
}

static void write_report_line(FILE* err_fp, const char* text)
{
    write_report(err_fp, text);
    write_report(err_fp, "\n");
}

// The frequency after a sign, a finite decimal number. NOTE: the number
// conversion reads "0x1p4" as a 0 followed by other text; after a sign
// hexadecimal is no frequency. (The original layout keeps the original's
// reading from its column: the 0 before the x.)
static bool scan_frequency_after_sign(const char* p, double* freq)
{
    double value = 0.0;
    if (!scan_double(&p, &value) || *p == 'x' || *p == 'X')
        return false;
    *freq = value;
    return true;
}

// Hands the section a heading opens to its reader, in the heading's layout.
static void run_heading_action(const listing_heading* h, char* text, text_stream* fp, FILE* err_fp)
{
    switch (h->action) {
    case ACT_COMMENTS:
        read_comments(fp, err_fp, h->layout);
        break;
    case ACT_SEGMENTS:
        read_segments(fp, &seglist_pt, &num_segs, h->layout);
        std::printf("number of segs %d\n", num_segs);
        break;
    case ACT_PATCH:
        read_patches(fp, &seglist_pt, &num_segs, h->layout);
        std::printf("number of segs %d\n", num_segs);
        break;
    case ACT_FREQ:
        read_frequency_block(fp, h->layout);
        break;
    case ACT_CURRENTS:
        read_current_table(fp, seg_list, h->layout);
        break;
    case ACT_DATA_CARD:
        data_card(text);
        break;
    case ACT_KERNEL:
        etwkernel();
        break;
    case ACT_ENVIRONMENT:
        note_environment(fp);
        break;
    case ACT_INPUT_PARAMS:
        note_input_parameters(fp);
        break;
    case ACT_JUNCTIONS:
    case ACT_NONE:
        break;
    }
}

// Starts watching when the scan begins at the start of the listing (the
// later walks begin there too).
static void begin_watch(text_stream* fp)
{
    watch = scan_watch{};
    watch.active = tell_text_stream(fp) == 0;
    if (!watch.active)
        return;
    begin_freq_places(fp);
    begin_deferred_currents(fp);
}

// The junction heading the scan meets itself: the first one counts.
static void watch_junction_heading(text_stream* fp, const listing_heading* h)
{
    if (!watch.active || watch.junc_found || watch.junc_inside)
        return;
    watch.junc_found = true;
    watch.junc_after_heading = tell_text_stream(fp);
    watch.junc_title_lines = h->layout.head_lines;
}

// Hands what the scan found to the later readers, unless a section swallowed
// one of their headings.
static void end_watch(text_stream* fp)
{
    if (!watch.active)
        return;
    if (watch.freq_inside)
        forget_freq_places();
    else
        end_freq_places(tell_text_stream(fp));
    if (!watch.junc_inside)
        remember_junction_heading(fp, watch.junc_found, watch.junc_after_heading, watch.junc_title_lines);
    watch.active = false;
    end_deferred_currents(fp);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void read_file(text_stream* fp, FILE* err_fp)
{
    reset_listing_notes();
    // NOTE: the append position follows the records already held, which at
    // start-up is the first record.
    seglist_pt = seg_list + num_segs;
    begin_watch(fp);
    char spare[LINE_BUF_SIZE];
    const char* text = nullptr;
    int text_length = 0;
    while (const listing_heading* h = next_heading(fp, spare, &text, &text_length)) {
        std::memcpy(scanbuf, text, static_cast<size_t>(text_length));
        scanbuf[text_length] = '\0';
        if (h->action == ACT_JUNCTIONS)
            watch_junction_heading(fp, h);
        if (h->echo)
            std::printf("%s\n", scanbuf);
        run_heading_action(h, scanbuf, fp, err_fp);
    }
    end_watch(fp);
    print_listing_notes();
}

void comments(text_stream* fp, FILE* err_fp)
{
    read_comments(fp, err_fp, ORIGINAL_COMMENTS);
}

void freq(text_stream* fp)
{
    read_frequency_block(fp, ORIGINAL_FREQUENCY);
}

// The comment lines up to the first blank line, to standard output and to
// the report.
void read_comments(text_stream* fp, FILE* err_fp, const section_layout& layout)
{
    std::printf("COMMENTS\n\n");
    write_report(err_fp, "COMMENTS\n\n");
    skip_lines(fp, layout.head_lines);
    char line[LINE_BUF_SIZE];
    for (;;) {
        int result = read_section_line(fp, line);
        if (result == 0 || result == -1)
            break;
        char* text = heading_text(line);
        std::printf("%s\n", text);
        write_report_line(err_fp, text);
    }
}

// One FREQUENCY block: its frequency joins the list and the log.
void read_frequency_block(text_stream* fp, const section_layout& layout)
{
    double value = 0.0;
    if (!read_frequency_lines(fp, layout, &value)) {
        scan_notes.freqs_without_value++;
        return;
    }
    // NOTE: the current search counts the blocks beyond the capacity too.
    if (watch.active)
        add_freq_place(value, tell_text_stream(fp));
    if (num_freqs >= MAX_FREQS) {
        scan_notes.freqs_beyond_capacity++;
        return;
    }
    freqlist[num_freqs] = value;
    num_freqs++;
    std::printf("%lf\n", value);
}

void etwkernel()
{
    etw_kernel = 1;
    write_report_line(antview_err_fp, KERNEL_NOTE);
}

// NEC-2's echo of an input card: recognised so that it is never taken for
// anything else, and otherwise left alone.
void data_card(const char* string)
{
    (void)string;
}

void reset_listing_notes()
{
    scan_notes = listing_notes{};
}

void print_listing_notes()
{
    const listing_notes& n = scan_notes;
    if (n.table_lines_incomplete)
        std::printf("NOTE: SEGMENTATION OR PATCH LINES SHORT OF NUMBERS, THE MISSING ONES TAKEN AS 0: %ld\n",
                    n.table_lines_incomplete);
    if (n.records_beyond_capacity)
        std::printf("NOTE: SEGMENT AND PATCH LINES IGNORED BEYOND THE FIRST %d RECORDS: %ld\n", MAX_SEGS,
                    n.records_beyond_capacity);
    if (n.freqs_without_value)
        std::printf("NOTE: FREQUENCY BLOCKS IGNORED FOR WANT OF A READABLE FREQUENCY: %ld\n", n.freqs_without_value);
    if (n.freqs_beyond_capacity)
        std::printf("NOTE: FREQUENCY BLOCKS IGNORED BEYOND THE FIRST %d: %ld\n", MAX_FREQS, n.freqs_beyond_capacity);
    if (n.cut_short_table != TABLE_NONE)
        std::printf("NOTE: %s ENDED BY THE END OF THE FILE, NOT BY A BLANK LINE; RECORDS READ FROM IT: %ld\n",
                    n.cut_short_table == TABLE_SEGMENTS ? "SEGMENTATION DATA" : "SURFACE PATCH DATA",
                    n.cut_short_records);
    if (n.current_lines_skipped)
        std::printf("NOTE: CURRENT LINES SKIPPED (NO SUCH SEGMENT, OR NUMBERS THAT DO NOT CONVERT): %ld\n",
                    n.current_lines_skipped);
}

char* heading_text(char* line)
{
    char* text = move_string_ptr_to_entry(1, line);
    rmve_trlg_blnks(text);
    return text;
}

// NOTE: the lines that cannot be headings (nearly all) are passed over
// without being handed out one by one.
const listing_heading* next_heading(text_stream* fp, char* spare, const char** text, int* text_length)
{
    const bool* may_begin_heading = heading_first_characters();
    const char* line = nullptr;
    int length = 0;
    for (;;) {
        skip_lines_not_starting_with(fp, may_begin_heading);
        if (fget_line_view(fp, spare, &line, &length) == -1)
            return nullptr;
        if (const listing_heading* h = heading_in_line(line, length, text, text_length))
            return h;
    }
}

void watch_section_line(const char* line, int length)
{
    if (!watch.active)
        return;
    const char* text = nullptr;
    int text_length = 0;
    const listing_heading* h = heading_in_line(line, length, &text, &text_length);
    if (h == nullptr)
        return;
    if (h->action == ACT_FREQ)
        watch.freq_inside = true;
    else if (h->action == ACT_JUNCTIONS && !watch.junc_found)
        watch.junc_inside = true;
}

int read_section_line(text_stream* fp, char* line)
{
    const int result = fget_line(fp, line);
    if (result != -1)
        watch_section_line(line, static_cast<int>(std::strlen(line)));
    return result;
}

int read_table_line(text_stream* fp, char* line, int size)
{
    bool as_fget_line = true;
    const int result = fget_table_line(fp, line, size, &as_fget_line);
    if (result == -1 || !watch.active)
        return result;
    // NOTE: the later walks read such a line in pieces, one of which may be
    // a heading; they then walk the listing themselves.
    if (!as_fget_line) {
        watch.freq_inside = true;
        watch.junc_inside = watch.junc_inside || !watch.junc_found;
        return result;
    }
    watch_section_line(line, static_cast<int>(std::strlen(line)));
    return result;
}

void skip_lines(text_stream* fp, int count)
{
    char line[LINE_BUF_SIZE];
    for (int k = 0; k < count; k++)
        read_section_line(fp, line);
}

bool frequency_in_line(const char* line, int line_result, double* freq)
{
    if (line_result == -1 || std::strlen(line) <= FREQ_VALUE_COLUMN)
        return false;
    const char* p = line + FREQ_VALUE_COLUMN;
    return scan_double(&p, freq);
}

bool frequency_after_sign(const char* line, int line_result, double* freq)
{
    if (line_result == -1)
        return false;
    const char* sign = std::strpbrk(line, "=:");
    if (sign == nullptr)
        return false;
    return scan_frequency_after_sign(sign + 1, freq);
}

bool read_frequency_lines(text_stream* fp, const section_layout& layout, double* freq)
{
    char line[LINE_BUF_SIZE];
    skip_lines(fp, layout.head_lines);
    int result = read_section_line(fp, line);
    if (layout.freq == FREQ_AT_COLUMN)
        return frequency_in_line(line, result, freq);
    if (result == 0)
        result = read_section_line(fp, line);
    return frequency_after_sign(line, result, freq);
}

int scan_numbers(const char* line, const char* kinds, long* ints, float* floats)
{
    const char* p = line;
    int converted = 0;
    for (const char* k = kinds; *k; k++) {
        bool ok = false;
        if (*k == 'd')
            ok = scan_long(&p, ints++);
        else if (*k == 'f')
            ok = scan_float(&p, floats++);
        else
            ok = skip_float(&p);
        if (!ok)
            break;
        converted++;
    }
    return converted;
}
