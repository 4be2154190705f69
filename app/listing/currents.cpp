// Current tables of the listing: one table read into the records' current
// fields, and the table of a chosen frequency found again during the run.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "listing.h"
#include "listing_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Segment number, tag, centre x y z, length, current real, imaginary (these
// six must convert but are not kept), magnitude, phase.
constexpr const char* CURRENT_LINE_KINDS = "ddssssssff";
// The same numbers checked, with only the segment number and tag kept:
// skip_float accepts exactly what scan_float does.
constexpr const char* CURRENT_LINE_CHECK = "ddssssssss";
constexpr int CURRENT_LINE_NUMBERS = 10;

constexpr float BAND_COUNT = 15.0f;

// While the start-up scan runs, the magnitude and phase of a current line
// are not worked out as the line is read: in a sweep, the tables of later
// frequencies overwrite nearly all of them. Each line is checked as it comes
// (so the count of skipped lines is known), and the scan keeps where the
// last good line of each record stands and where the last table starts;
// when the scan ends those lines are read again and converted, which leaves
// the records and mag_max as reading every table in full would.
struct deferred_currents {
    bool active;
    int64_t line_at[MAX_SEGS];   // position + 1 of the record's last good
                                 // line; 0: none
    int num_touched;             // records that may have a line
    int64_t last_table_at;       // first line of the last table; -1: none
    int16_t last_table_num_segs; // num_segs when that table was read
};

// The start of a row of a current table as the scan read it plainly: the
// text of its first six numbers up to the blank after them, and the
// segment number it names. In a sweep, the row of the next table for the
// same segment begins with the same text (centre, length): then only its
// last four numbers need looking at.
constexpr int ROW_START_NUMBERS = 6;
constexpr int ROW_START_MAX = 64;
constexpr size_t ROW_STARTS_KEPT = MAX_SEGS;
constexpr const char* ROW_TAIL_CHECK = "ssss";

struct row_start {
    int length;          // 0: nothing kept for the row
    long number;
    char text[ROW_START_MAX];
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static deferred_currents deferred;
// For each row number, the start of that row in the latest table that had
// such a row (the table being read, as far as it has come).
static std::vector<row_start> row_starts;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_table_end(int line_result)
{
    return line_result == 0 || line_result == -1;
}

// Reads the ten numbers of a current line: plainly written ones where they
// lie, others through a terminated copy in full.
static bool convert_current_line(const char* text, int length, long ints[2], float v[2])
{
    if (scan_plain_numbers(text, length, CURRENT_LINE_KINDS, ints, v))
        return true;
    char line[LINE_BUF_SIZE];
    std::memcpy(line, text, static_cast<size_t>(length));
    line[length] = '\0';
    return scan_numbers(line, CURRENT_LINE_KINDS, ints, v) == CURRENT_LINE_NUMBERS;
}

// The segment number of row `row` of a current table when all its numbers
// convert, keeping the start of the row for the next table; false when a
// number does not convert.
// NOTE: a row that begins with the text kept for its row number (of a row
// whose six numbers read plainly) has those six numbers and its segment
// number from there; the blank that ends the text ends the sixth number.
static bool checked_current_line(const char* text, int length, size_t row, long* number)
{
    if (row < row_starts.size()) {
        const row_start& known = row_starts[row];
        if (known.length > 0 && length > known.length && std::memcmp(text, known.text, known.length) == 0 &&
            scan_plain_numbers(text + known.length, length - known.length, ROW_TAIL_CHECK, nullptr, nullptr)) {
            *number = known.number;
            return true;
        }
    }
    row_start now = {0, 0, {}};
    long ints[2] = {0, 0};
    plain_split split = {ROW_START_NUMBERS, -1};
    if (scan_plain_numbers(text, length, CURRENT_LINE_CHECK, ints, nullptr, &split)) {
        if (split.at > 0 && split.at <= ROW_START_MAX) {
            now.length = split.at;
            std::memcpy(now.text, text, static_cast<size_t>(split.at));
        }
    } else {
        char line[LINE_BUF_SIZE];
        std::memcpy(line, text, static_cast<size_t>(length));
        line[length] = '\0';
        if (scan_numbers(line, CURRENT_LINE_CHECK, ints, nullptr) != CURRENT_LINE_NUMBERS)
            return false;
    }
    now.number = ints[0];
    if (row < row_starts.size())
        row_starts[row] = now;
    else if (row == row_starts.size() && row < ROW_STARTS_KEPT)
        row_starts.push_back(now);
    *number = now.number;
    return true;
}

// Stores one current line in its record. False when the line is skipped: a
// number that does not convert, or a segment number that names no record
// among the first num_records.
static bool read_current_line(const char* text, int length, long num_records, segment_list* sp, float* largest)
{
    long ints[2] = {0, 0};        // segment number, tag
    float v[2] = {0, 0};          // magnitude, phase
    if (!convert_current_line(text, length, ints, v))
        return false;
    long n = ints[0];
    if (n < 1 || n > num_records)
        return false;
    float magnitude = v[0];
    sp[n - 1].cur_amp = magnitude;
    sp[n - 1].cur_phase = v[1];
    if (magnitude > *largest)
        *largest = magnitude;
    return true;
}

// The lines of a current table checked and their places noted (see
// deferred_currents).
static void note_current_table(text_stream* fp)
{
    deferred.last_table_at = tell_text_stream(fp);
    deferred.last_table_num_segs = num_segs;
    char spare[LINE_BUF_SIZE];
    for (size_t row = 0;; row++) {
        const int64_t at = tell_text_stream(fp);
        const char* line = nullptr;
        int length = 0;
        const int result = fget_line_view(fp, spare, &line, &length);
        if (is_table_end(result)) {
            if (result != -1)
                watch_section_line(line, length);
            break;
        }
        // NOTE: a line whose ten numbers convert is no heading; only the
        // others are watched.
        long number = 0;
        if (!checked_current_line(line, length, row, &number)) {
            watch_section_line(line, length);
            scan_notes.current_lines_skipped++;
            continue;
        }
        if (number < 1 || number > num_segs) {
            scan_notes.current_lines_skipped++;
            continue;
        }
        const long record = number - 1;
        deferred.line_at[record] = at + 1;
        if (record >= deferred.num_touched)
            deferred.num_touched = static_cast<int>(record) + 1;
    }
}

// mag_max from the last table, read again as it was read the first time.
static void settle_mag_max(text_stream* fp)
{
    if (deferred.last_table_at < 0)
        return;
    mag_max = MAG_MAX_START;
    seek_text_stream(fp, deferred.last_table_at);
    char spare[LINE_BUF_SIZE];
    const char* line = nullptr;
    int length = 0;
    while (!is_table_end(fget_line_view(fp, spare, &line, &length))) {
        long ints[2] = {0, 0};
        float v[2] = {0, 0};
        if (convert_current_line(line, length, ints, v) && ints[0] >= 1 &&
            ints[0] <= deferred.last_table_num_segs && v[0] > mag_max)
            mag_max = v[0];
    }
}

// Every record's current from its last good line, the lines read in
// listing order.
static void settle_records(text_stream* fp)
{
    std::vector<std::pair<int64_t, int>> lines;
    for (int i = 0; i < deferred.num_touched; i++) {
        if (deferred.line_at[i] != 0)
            lines.push_back({deferred.line_at[i] - 1, i});
    }
    std::sort(lines.begin(), lines.end());
    char spare[LINE_BUF_SIZE];
    for (const auto& [at, record] : lines) {
        seek_text_stream(fp, at);
        const char* line = nullptr;
        int length = 0;
        fget_line_view(fp, spare, &line, &length);
        long ints[2] = {0, 0};
        float v[2] = {0, 0};
        // NOTE: the line converted when it was checked; it names this record.
        if (convert_current_line(line, length, ints, v) && ints[0] == record + 1) {
            seg_list[record].cur_amp = v[0];
            seg_list[record].cur_phase = v[1];
        }
    }
}

int16_t read_currents(double search_freq, text_stream* fp)
{
    int64_t tables_pos = 0;
    if (!find_freq_tables(fp, search_freq, &tables_pos))
        return 0;
    seek_text_stream(fp, tables_pos);
    char spare[LINE_BUF_SIZE];
    const char* text = nullptr;
    int text_length = 0;
    while (const listing_heading* h = next_heading(fp, spare, &text, &text_length)) {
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
    if (deferred.active && sp == seg_list) {
        note_current_table(fp);
        return;
    }
    char spare[LINE_BUF_SIZE];
    for (;;) {
        const char* line = nullptr;
        int length = 0;
        const int result = fget_line_view(fp, spare, &line, &length);
        if (result != -1)
            watch_section_line(line, length);
        if (is_table_end(result))
            break;
        if (!read_current_line(line, length, num_segs, sp, &mag_max))
            scan_notes.current_lines_skipped++;
    }
}

void begin_deferred_currents(const text_stream* fp)
{
    row_starts.clear();
    for (int i = 0; i < deferred.num_touched; i++)
        deferred.line_at[i] = 0;
    deferred.num_touched = 0;
    deferred.last_table_at = -1;
    deferred.last_table_num_segs = 0;
    deferred.active = text_stream_rereadable(fp);
}

void end_deferred_currents(text_stream* fp)
{
    if (!deferred.active)
        return;
    deferred.active = false;
    settle_mag_max(fp);
    settle_records(fp);
}
