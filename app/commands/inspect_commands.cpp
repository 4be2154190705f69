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

// The short names of the three values of a finding, and of its rule, as
// the 15 columns of the command window take them; null where a value
// means nothing.
struct value_names {
    check_test test;
    check_rule rule;
    const char* rule_label;
    const char* names[3];
};

}  // namespace

constexpr int INFO_LINE_SIZE = 48;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const value_names VALUE_NAMES[] = {
    {TEST_RR, RULE_NONE, nullptr, {"LEN", "RAD", "L/R"}},
    {TEST_JS, RULE_NONE, nullptr, {"LEN", "RAD", "L/R"}},
    {TEST_SL, RULE_NONE, nullptr, {"LEN", "WL/10", "WL/5"}},
    {TEST_SR, RULE_NONE, nullptr, {"WL", "RAD", "WL/R"}},
    {TEST_JL, RULE_NONE, nullptr, {"LEN", "LEN2", "RATIO"}},
    {TEST_JR, RULE_NONE, nullptr, {"RAD", "RAD2", "RATIO"}},
    {TEST_JC, RULE_NONE, nullptr, {nullptr, nullptr, nullptr}},
    {TEST_XC, RULE_CROSSING, "CROSSING", {"DIST", "LIMIT", nullptr}},
    {TEST_XC, RULE_DUPLICATE, "DUPLICATE", {"ENDS", "LIMIT", nullptr}},
    {TEST_XC, RULE_NEAR_END, "NEAR END", {"DIST", "LEN", "END"}},
    {TEST_XC, RULE_CLOSE_WIRES, "CLOSE WIRES", {"GAP", "RADII", nullptr}},
    {TEST_XC, RULE_BELOW_GROUND, "BELOW GROUND", {"LOW Z", "LIMIT", nullptr}},
    {TEST_XC, RULE_SOURCE_FREE_END, "SOURCE ON END", {"END", nullptr, nullptr}},
    {TEST_XC, RULE_SOURCE_JUNCTION, "SOURCE AT JUNC", {"END", "SEGS", nullptr}},
    {TEST_XC, RULE_SOURCE_NEIGHBOUR, "SOURCE NEXT TO", {"END", "LEN2", "RAD2"}},
    {TEST_XC, RULE_PATCH_SIZE, "PATCH SIZE", {"AREA", "LIMIT", "WL^2"}},
};
// Names for the values of a finding not in the table.
static const value_names OTHER_VALUE_NAMES = {NUM_CHECK_TESTS, RULE_NONE, nullptr, {"V1", "V2", "V3"}};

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

static const value_names& names_of_values(const check_finding& f)
{
    for (const value_names& v : VALUE_NAMES)
        if (v.test == f.test && v.rule == f.rule)
            return v;
    return OTHER_VALUE_NAMES;
}

// True when record i is marked on the screen or named by a finding.
static bool has_finding(int i, const check_finding* findings, size_t count)
{
    if (seg_list[i].err > 0)
        return true;
    for (size_t k = 0; k < count; k++)
        if (finding_marks(findings[k], i))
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

// One finding: the test and severity, the rule of an xc finding, whether
// the junction table gave it, the other segment of a pair, and the values
// that mean something.
static void write_finding(const check_finding& f, int i)
{
    const value_names& v = names_of_values(f);
    char text[INFO_LINE_SIZE];
    std::snprintf(text, sizeof text, "%s %s\n", check_test_name(f.test), f.severity >= 2 ? "ERROR" : "WARNING");
    gfx::_outtext(text);
    if (v.rule_label) {
        std::snprintf(text, sizeof text, " %s\n", v.rule_label);
        gfx::_outtext(text);
    }
    if (f.from_table)
        gfx::_outtext(" (JUNC TABLE)\n");
    int other = f.record == i ? f.other : f.record;
    if (other >= 0) {
        std::snprintf(text, sizeof text, " WITH %d\n", other + 1);
        gfx::_outtext(text);
    }
    for (int k = 0; k < 3; k++) {
        if (v.names[k] == nullptr)
            continue;
        std::snprintf(text, sizeof text, " %-5s%9.4g\n", v.names[k], f.values[k]);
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
        if (finding_marks(findings[k], record))
            write_finding(findings[k], record);
}
