// Inspection: "in N" highlights record N and writes what the listing and
// the last run of the checks say about it; "in" alone steps to the next
// record with a finding, so that a user can walk through every mark.
#include <cstdio>
#include <cstring>

#include "checks.h"
#include "commands.h"
#include "commands_internal.h"
#include "graph.h"
#include "listing.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// The names of the three values of a test's findings, by the command that
// selects the test.
struct value_names {
    const char* test;
    const char* names[3];
};

}  // namespace

constexpr int INFO_LINE_SIZE = 48;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const value_names VALUE_NAMES[] = {
    {"rr", {"LEN", "RAD", "L/R"}},   {"js", {"LEN", "RAD", "L/R"}},
    {"sl", {"LEN", "WL/10", "WL/5"}}, {"sr", {"WL", "RAD", "WL/R"}},
    {"jl", {"LEN", "LEN2", "RATIO"}}, {"jr", {"RAD", "RAD2", "RATIO"}},
};
// Names for the values of a test not in the table.
static const char* const OTHER_VALUE_NAMES[3] = {"V1", "V2", "V3"};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static int num_records()
{
    return num_segs < 0 ? 0 : (num_segs < MAX_SEGS ? num_segs : MAX_SEGS);
}

static void write_line(const char* format, double value)
{
    char text[INFO_LINE_SIZE];
    std::snprintf(text, sizeof text, format, value);
    gfx::_outtext(text);
}

static const char* const* names_of_values(const char* test)
{
    for (const value_names& v : VALUE_NAMES)
        if (std::strcmp(v.test, test) == 0)
            return v.names;
    return OTHER_VALUE_NAMES;
}

// True when record i is marked on the screen or named by a finding.
static bool has_finding(int i, const check_finding* findings, size_t count)
{
    if (seg_list[i].err > 0)
        return true;
    for (size_t k = 0; k < count; k++)
        if (findings[k].record == i || findings[k].other == i)
            return true;
    return false;
}

// The first record after `after` with a finding, from the start again when
// there is none after it; -1 when no record has one.
static int next_record_with_finding(int after)
{
    size_t count = 0;
    const check_finding* findings = last_findings(&count);
    int n = num_records();
    for (int step = 1; step <= n; step++) {
        int i = ((after < 0 ? -1 : after) + step) % n;
        if (has_finding(i, findings, count))
            return i;
    }
    return -1;
}

// One finding: the test and severity, the other segment of a pair, and the
// values that are not all zero.
static void write_finding(const check_finding& f, int i)
{
    char text[INFO_LINE_SIZE];
    std::snprintf(text, sizeof text, "%s %s\n", check_test_name(f.test), f.severity >= 2 ? "ERROR" : "WARNING");
    gfx::_outtext(text);
    int other = f.record == i ? f.other : f.record;
    if (other >= 0) {
        std::snprintf(text, sizeof text, " WITH %d\n", other + 1);
        gfx::_outtext(text);
    }
    if (f.values[0] == 0.0 && f.values[1] == 0.0 && f.values[2] == 0.0)
        return;
    const char* const* names = names_of_values(check_test_name(f.test));
    for (int k = 0; k < 3; k++) {
        std::snprintf(text, sizeof text, " %-5s%9.4g\n", names[k], f.values[k]);
        gfx::_outtext(text);
    }
}

// What the listing says about record i, and its current when shown.
static void write_record(int i)
{
    const segment_list& s = seg_list[i];
    char text[INFO_LINE_SIZE];
    std::snprintf(text, sizeof text, "RECORD %d\n", i + 1);
    gfx::_outtext(text);
    if (s.type == 0) {
        std::snprintf(text, sizeof text, "WIRE TAG %d\nSEG %d\n", s.tag, s.segnum);
        gfx::_outtext(text);
        const double ends[6] = {s.x1, s.y1, s.z1, s.x2, s.y2, s.z2};
        const char* const formats[6] = {"X1=%9.3f\n", "Y1=%9.3f\n", "Z1=%9.3f\n",
                                        "X2=%9.3f\n", "Y2=%9.3f\n", "Z2=%9.3f\n"};
        for (int k = 0; k < 6; k++)
            write_line(formats[k], ends[k]);
        write_line("LEN %11.5g\n", s.length);
        write_line("RAD %11.5g\n", s.radius);
    } else {
        std::snprintf(text, sizeof text, "PATCH %d\n", s.segnum);
        gfx::_outtext(text);
        write_line("X=%10.3f\n", s.x1);
        write_line("Y=%10.3f\n", s.y1);
        write_line("Z=%10.3f\n", s.z1);
        if (patch_shapes[i].known == 1)
            write_line("AREA%11.5g\n", patch_shapes[i].area);
    }
    if (curr_on == 1) {
        write_line("CUR %11.5g\n", s.cur_amp);
        write_line("PHS %11.2f\n", s.cur_phase);
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void inspect(command_loop_state* st)
{
    int record = -1;
    if (st->axis[0] == '\0') {
        record = next_record_with_finding(inspected_record());
        if (record < 0) {
            gfx::_outtext("no findings.\n");
            return;
        }
    } else {
        int n = strpar_int(st->command_line, 2);
        if (n < 1 || n > num_records()) {
            gfx::_outtext("no such record.\n");
            return;
        }
        record = n - 1;
    }
    set_inspected_record(record);
    draw_view_preview(nullptr, 0);
    write_record(record);
    size_t count = 0;
    const check_finding* findings = last_findings(&count);
    for (size_t k = 0; k < count; k++)
        if (findings[k].record == record || findings[k].other == record)
            write_finding(findings[k], record);
}
