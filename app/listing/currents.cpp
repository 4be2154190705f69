// Current tables of the listing: one table read into the records' current
// fields, and the table of a chosen frequency found again during the run.
#include <cmath>
#include <vector>

#include "listing.h"
#include "listing_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Segment number, tag, centre x y z, length, current real, imaginary (these
// six must convert but are not kept), magnitude, phase.
constexpr const char* CURRENT_LINE_KINDS = "ddssssssff";
constexpr int CURRENT_LINE_NUMBERS = 10;

constexpr double FREQ_TOLERANCE = 0.00001;   // MHz, both bounds inclusive
constexpr float BAND_COUNT = 15.0f;

// A FREQUENCY block as the search meets it: its frequency and the position
// right after its value line, where the search of its tables starts. The
// blocks of every dialect count, each read in its own layout.
struct freq_block {
    double freq;
    int64_t tables_pos;
};

// The FREQUENCY blocks of one open listing in listing order, found by the
// same line-by-line walk that a search from the start of the listing makes
// (heading, one line skipped, the value line, then on to the next heading).
// NOTE: the listing does not change during the run, and the walk between
// blocks does not depend on the frequency asked for, so a search can start
// from the position of the first block that matches and give the same result
// as a search from the start of the listing.
struct block_index {
    bool built;
    uint64_t stream_serial;
    std::vector<freq_block> blocks;   // blocks without a readable frequency left out
    int64_t end_pos;                  // where the walk met the end of the listing
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static block_index freq_index;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_table_end(int line_result)
{
    return line_result == 0 || line_result == -1;
}

// Stores one current line in its record. False when the line is skipped: a
// number that does not convert, or a segment number that names no record.
static bool read_current_line(const char* line, segment_list* sp, float* largest)
{
    long ints[2] = {0, 0};        // segment number, tag
    float v[2] = {0, 0};          // magnitude, phase
    if (scan_numbers(line, CURRENT_LINE_KINDS, ints, v) < CURRENT_LINE_NUMBERS)
        return false;
    long n = ints[0];
    if (n < 1 || n > num_segs)
        return false;
    float magnitude = v[0];
    sp[n - 1].cur_amp = magnitude;
    sp[n - 1].cur_phase = v[1];
    if (magnitude > *largest)
        *largest = magnitude;
    return true;
}

static void build_freq_index(text_stream* fp)
{
    block_index& ix = freq_index;
    ix.blocks.clear();
    rewind_text_stream(fp);
    char line[LINE_BUF_SIZE];
    while (fget_line(fp, line) != -1) {
        const listing_heading* h = find_heading(heading_text(line));
        if (h == nullptr || h->action != ACT_FREQ)
            continue;
        // NOTE: a block cut short by the end of the listing gives no
        // frequency, and the walk then ends at that same end.
        double f = 0.0;
        if (read_frequency_lines(fp, h->layout, &f))
            ix.blocks.push_back({f, tell_text_stream(fp)});
    }
    ix.end_pos = tell_text_stream(fp);
    ix.stream_serial = text_stream_serial(fp);
    ix.built = true;
}

// The first block whose frequency lies within the tolerance, or null.
static const freq_block* find_freq_block(double search_freq)
{
    for (const freq_block& b : freq_index.blocks) {
        if (!(b.freq < search_freq - FREQ_TOLERANCE || b.freq > search_freq + FREQ_TOLERANCE))
            return &b;
    }
    return nullptr;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void currents(text_stream* fp, segment_list* sp)
{
    read_current_table(fp, sp, ORIGINAL_CURRENTS);
}

// One current table into the records it names; mag_max becomes its largest
// magnitude.
void read_current_table(text_stream* fp, segment_list* sp, const section_layout& layout)
{
    mag_max = MAG_MAX_START;
    skip_lines(fp, layout.head_lines);
    char line[LINE_BUF_SIZE];
    while (!is_table_end(fget_line(fp, line))) {
        if (!read_current_line(line, sp, &mag_max))
            scan_notes.current_lines_skipped++;
    }
}

int16_t read_currents(double search_freq, text_stream* fp)
{
    if (!freq_index.built || freq_index.stream_serial != text_stream_serial(fp))
        build_freq_index(fp);
    // NOTE: a frequency that is not a finite number matches nothing.
    const freq_block* block = std::isfinite(search_freq) ? find_freq_block(search_freq) : nullptr;
    if (!block) {
        seek_text_stream(fp, freq_index.end_pos);
        return 0;
    }
    seek_text_stream(fp, block->tables_pos);
    char line[LINE_BUF_SIZE];
    while (fget_line(fp, line) != -1) {
        const listing_heading* h = find_heading(heading_text(line));
        if (h == nullptr)
            continue;
        if (h->action == ACT_CURRENTS) {
            read_current_table(fp, seg_list, h->layout);
            mag_max = mag_max / BAND_COUNT;
            return 1;
        }
        if (h->action == ACT_FREQ)
            return 0;
    }
    return 0;
}
