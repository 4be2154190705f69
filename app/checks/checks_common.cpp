// Modelling-guideline checks, the shared part: clearing and combining the
// severities in err, divider lines and the layout of a report section.
#include "checks.h"

#include <cstdlib>
#include <vector>

#include "checks_internal.h"
#include "commands.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Length of a divider line of the report, without its newline.
constexpr int DIVIDER_LENGTH = 79;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const char* const CHECK_TEST_NAMES[NUM_CHECK_TESTS] = {"rr", "sl", "sr", "jl", "jr", "js", "jc"};

// NOTE: cleared, not freed, on every run: after the first run of a model
// the checks take no memory per redraw.
static struct findings_state {
    std::vector<check_finding> list;
    check_test test;
    bool from_table;
} FINDINGS = {{}, TEST_RR, false};

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Clears the finding of every stored record before the tests run again.
void zero_err_field()
{
    for (int i = 0; i < num_segs && i < MAX_SEGS; ++i)
        seg_list[i].err = 0;
}

void run_selected_checks()
{
    zero_err_field();
    clear_findings();
    if (junc_seg_len_rat)
        do_junc_seg_len_rat();
    if (junc_rad_rat)
        do_junc_rad_rat();
    if (junc_seg_rad_rat)
        do_junc_seg_rad_rat();
    if (junc_unconnected)
        junc_connect_test();
    if (seg_radius || seg_length || rad_ratio)
        process_segment_tests();
}

// Writes ch 79 times and a newline; nothing when no stream is given.
void divider_line(FILE* filepoint, char ch)
{
    if (filepoint == nullptr)
        return;
    char line[DIVIDER_LENGTH + 2];
    for (int k = 0; k < DIVIDER_LENGTH; ++k)
        line[k] = ch;
    line[DIVIDER_LENGTH] = '\n';
    line[DIVIDER_LENGTH + 1] = '\0';
    std::fputs(line, filepoint);
}

// Raises *tests_max to tests_ok; severities combine by maximum.
void tests_ok_max(int16_t* tests_max, int16_t tests_ok)
{
    if (tests_ok > *tests_max)
        *tests_max = tests_ok;
}

const char* check_test_name(check_test test)
{
    return test >= 0 && test < NUM_CHECK_TESTS ? CHECK_TEST_NAMES[test] : "";
}

const check_finding* last_findings(size_t* count)
{
    *count = FINDINGS.list.size();
    return FINDINGS.list.data();
}

// ----------------------------------------------------------------------------
// Public functions: shared by the test modules
// ----------------------------------------------------------------------------

void begin_test_findings(check_test test, bool from_table)
{
    FINDINGS.test = test;
    FINDINGS.from_table = from_table;
}

void note_finding(long record, long other, int16_t severity, double v0, double v1, double v2)
{
    check_finding f;
    f.test = FINDINGS.test;
    f.from_table = FINDINGS.from_table;
    f.severity = severity;
    f.record = static_cast<int32_t>(record);
    f.other = static_cast<int32_t>(other);
    f.values[0] = v0;
    f.values[1] = v1;
    f.values[2] = v2;
    FINDINGS.list.push_back(f);
}

void clear_findings()
{
    FINDINGS.list.clear();
}

bool is_wire_index(long index)
{
    return index >= 0 && index < num_segs && index < MAX_SEGS && seg_list[index].type == 0;
}

long wire_index_of(long number)
{
    const long n = std::labs(number);
    if (n < 1 || n > MAX_WIRE_CONN)
        return -1;
    return is_wire_index(n - 1) ? n - 1 : -1;
}

void write_section_head(const char* const* lines, size_t num_lines)
{
    if (antview_err_fp == nullptr)
        return;
    divider_line(antview_err_fp, '=');
    for (size_t k = 0; k < num_lines; ++k) {
        std::fputs(lines[k], antview_err_fp);
        std::fputc('\n', antview_err_fp);
    }
    divider_line(antview_err_fp, '-');
}

void end_report_section()
{
    if (antview_err_fp != nullptr && (std::fflush(antview_err_fp) != 0 || std::ferror(antview_err_fp)))
        tell_report_write_failure();
}
