// The table of records as CSV: a header row, then one row per record with
// its numbers, ends, length, radius, current and the findings of the tests
// selected. Every number is written in the fewest digits that give back the
// value read from the listing, so no digit it printed is lost or invented.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "checks.h"
#include "commands.h"
#include "export.h"
#include "listing.h"
#include "output_files.h"

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

constexpr const char* TABLE_ROLE = "CSV table";
// Decimals of the coordinates in the segmentation table, and the significant
// digits of a single-precision number.
constexpr int LISTING_DECIMALS = 5;
constexpr int FLOAT_DIGITS = 7;
constexpr const char* TABLE_HEADER =
    "record,number,type,tag,x1,y1,z1,x2,y2,z2,length,radius,freq_mhz,current_magnitude,current_phase,"
    "severity,findings,tests\n";

namespace {

// The currents of one frequency, kept apart from those of the picture.
struct table_currents {
    bool loaded;
    double freq;
    std::vector<float> magnitude;   // NaN: the table names no such record
    std::vector<float> phase;
};

// A test and the flag that selects it.
struct test_flag {
    check_test test;
    const int16_t* flag;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static text_stream* TABLE_LISTING = nullptr;
static double TABLE_FREQ = 0.0;

static const test_flag TEST_FLAGS[] = {
    {TEST_RR, &rad_ratio},        {TEST_SL, &seg_length},   {TEST_SR, &seg_radius},
    {TEST_JL, &junc_seg_len_rat}, {TEST_JR, &junc_rad_rat}, {TEST_JS, &junc_seg_rad_rat},
    {TEST_JC, &junc_unconnected}, {TEST_XC, &extra_checks},
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// A number in the fewest digits that read back as the same value; empty for
// a value that is not finite.
template <typename T>
static void put_number(std::string& row, T value)
{
    row += ',';
    if (!std::isfinite(value))
        return;
    char buf[48];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    row.append(buf, result.ptr);
}

// A coordinate the program worked out (the ends of a segment, from its
// centre, length and angles): to the five decimals of the segmentation table
// (nec2c's four come out the same, without the trailing zero), or the seven
// significant digits a float holds where that is fewer, without trailing
// zeros.
static void put_worked_out(std::string& row, float value)
{
    row += ',';
    if (!std::isfinite(value))
        return;
    const double magnitude = std::fabs(static_cast<double>(value));
    const int int_digits = magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    const int decimals = std::clamp(FLOAT_DIGITS - int_digits, 0, LISTING_DECIMALS);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    char* end = buf + std::strlen(buf);
    if (std::strchr(buf, '.')) {
        while (end[-1] == '0')
            *--end = '\0';
        if (end[-1] == '.')
            *--end = '\0';
    }
    row += std::strcmp(buf, "-0") == 0 ? "0" : buf;
}

static void put_int(std::string& row, long value)
{
    row += ',';
    row += std::to_string(value);
}

// The currents of the table's frequency, read without disturbing those of
// the picture (they and the colour scale are put back).
static table_currents load_currents()
{
    table_currents tc{false, 0.0, {}, {}};
    double freq = TABLE_FREQ;
    if (freq <= 0.0 && curr_on == 1)
        freq = shown_current_freq;
    if (freq <= 0.0 && !last_listed_frequency(&freq))
        return tc;
    if (!TABLE_LISTING)
        return tc;
    const int n = num_segs;
    std::vector<float> saved_amp(static_cast<size_t>(n)), saved_phase(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        saved_amp[static_cast<size_t>(i)] = seg_list[i].cur_amp;
        saved_phase[static_cast<size_t>(i)] = seg_list[i].cur_phase;
        seg_list[i].cur_amp = NAN;
        seg_list[i].cur_phase = NAN;
    }
    const float saved_mag_max = mag_max;
    tc.loaded = read_currents(freq, TABLE_LISTING) == 1;
    if (!listed_frequency(freq, &tc.freq))
        tc.freq = freq;
    for (int i = 0; i < n; i++) {
        tc.magnitude.push_back(seg_list[i].cur_amp);
        tc.phase.push_back(seg_list[i].cur_phase);
        seg_list[i].cur_amp = saved_amp[static_cast<size_t>(i)];
        seg_list[i].cur_phase = saved_phase[static_cast<size_t>(i)];
    }
    mag_max = saved_mag_max;
    return tc;
}

// The findings of the last run of the checks that mark each record, as
// "sl;jc;xc:crossing".
static std::vector<std::string> findings_by_record()
{
    std::vector<std::string> out(static_cast<size_t>(num_segs > 0 ? num_segs : 0));
    size_t count = 0;
    const check_finding* findings = last_findings(&count);
    for (size_t k = 0; k < count; k++) {
        const check_finding& f = findings[k];
        std::string name = check_test_name(f.test);
        if (f.rule != RULE_NONE)
            name += std::string(":") + check_rule_name(f.rule);
        for (long record : {static_cast<long>(f.record), static_cast<long>(f.other)}) {
            if (record < 0 || record >= num_segs || !finding_marks(f, record))
                continue;
            std::string& cell = out[static_cast<size_t>(record)];
            // NOTE: the same test may mark a record more than once (a pair
            // met from either side); it is named once.
            const std::string padded = ";" + cell + ";";
            if (padded.find(";" + name + ";") != std::string::npos)
                continue;
            if (!cell.empty())
                cell += ';';
            cell += name;
        }
    }
    return out;
}

// The tests selected, as "rr sl sr".
static std::string selected_tests()
{
    std::string out;
    for (const test_flag& t : TEST_FLAGS) {
        if (*t.flag != 1)
            continue;
        if (!out.empty())
            out += ' ';
        out += check_test_name(t.test);
    }
    return out;
}

static const char* severity_name(int16_t err)
{
    return err >= 2 ? "error" : err == 1 ? "warning" : "none";
}

// The whole table as text.
static std::string table_text()
{
    const table_currents tc = load_currents();
    const std::vector<std::string> findings = findings_by_record();
    const std::string tests = selected_tests();
    std::string text = TABLE_HEADER;
    std::string row;
    for (int i = 0; i < num_segs; i++) {
        const segment_list& s = seg_list[i];
        const bool wire = s.type == 0;
        row.clear();
        row += std::to_string(i + 1);
        put_int(row, s.segnum);
        row += wire ? ",wire" : ",patch";
        put_int(row, s.tag);
        // NOTE: a patch has its centre only, as the listing gives it; its
        // other columns stay empty.
        for (float v : {s.x1, s.y1, s.z1}) {
            if (wire)
                put_worked_out(row, v);
            else
                put_number(row, v);
        }
        for (float v : {s.x2, s.y2, s.z2})
            put_worked_out(row, wire ? v : NAN);
        put_number(row, wire ? s.length : NAN);
        put_number(row, wire ? s.radius : NAN);
        const bool has_current = tc.loaded && std::isfinite(tc.magnitude[static_cast<size_t>(i)]);
        put_number(row, tc.loaded ? tc.freq : NAN);
        put_number(row, has_current ? tc.magnitude[static_cast<size_t>(i)] : NAN);
        put_number(row, has_current ? tc.phase[static_cast<size_t>(i)] : NAN);
        row += ',';
        row += severity_name(s.err);
        row += ',';
        row += findings[static_cast<size_t>(i)];
        row += ',';
        row += tests;
        row += '\n';
        text += row;
    }
    return text;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void set_record_table_source(text_stream* fp, double freq)
{
    TABLE_LISTING = fp;
    TABLE_FREQ = freq;
}

bool write_record_table(const char* path)
{
    const std::string text = table_text();
    return write_output_file(path, TABLE_ROLE, text.data(), text.size());
}
