// Modelling-guideline checks, the shared part: clearing and combining the
// severities in err, divider lines and the layout of a report section.
#include "checks.h"

#include <cmath>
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

static const char* const CHECK_TEST_NAMES[NUM_CHECK_TESTS] = {"rr", "sl", "sr", "jl", "jr", "js", "jc", "xc"};

// Indexed by check_rule, so the order must follow that enum. RULE_NONE has the empty name, which
// check_rule_name also gives for out-of-range rules.
static const char* const CHECK_RULE_NAMES[NUM_CHECK_RULES] = {
    "", "crossing", "duplicate", "near-end", "close-wires", "below-ground",
    "source-free-end", "source-junction", "source-neighbour", "patch-size",
};

// The names of the three values of a finding, by test and by xc rule.
struct value_names {
    const char* names[3];
};

// Indexed by check_test in enum order. The xc row is all null because xc findings take their names
// from RULE_VALUE_NAMES through their rule.
static const value_names TEST_VALUE_NAMES[NUM_CHECK_TESTS] = {
    {{"length", "radius", "ratio"}},           // rr
    {{"length", "lambda_10", "lambda_5"}},     // sl
    {{"lambda", "radius", "ratio"}},           // sr
    {{"length", "other_length", "ratio"}},     // jl
    {{"radius", "other_radius", "ratio"}},     // jr
    {{"length", "radius", "ratio"}},           // js
    {{nullptr, nullptr, nullptr}},             // jc
    {{nullptr, nullptr, nullptr}},             // xc: by rule
};

// Indexed by check_rule. Row 0, all null, is also the fallback of check_value_names when neither
// the rule nor the test is in range.
static const value_names RULE_VALUE_NAMES[NUM_CHECK_RULES] = {
    {{nullptr, nullptr, nullptr}},
    {{"distance", "limit", nullptr}},                 // crossing
    {{"end_distance", "limit", nullptr}},             // duplicate
    {{"distance", "length", "end"}},                  // near-end
    {{"gap", "radii", nullptr}},                      // close-wires
    {{"lowest_z", "limit", nullptr}},                 // below-ground
    {{"end", nullptr, nullptr}},                      // source-free-end
    {{"end", "segments_met", nullptr}},               // source-junction
    {{"end", "other_length", "other_radius"}},        // source-neighbour
    {{"area", "limit", "square_wavelengths"}},        // patch-size
};

const char* const NO_POSITIVE_FREQUENCY = "no positive frequency in the listing";

// NOTE: cleared, not freed, on every run: after the first run of a model
// the checks take no memory per redraw.
static struct findings_state {
    std::vector<check_finding> list;
    std::vector<check_not_run> not_run;
    // test and from_table are the context of the test now running, and note_rule_finding stamps
    // them into every finding. begin_test_findings must therefore come before a test's first
    // finding, or the finding is filed under the previous test (TEST_RR at start).
    check_test test;
    bool from_table;
} FINDINGS = {{}, {}, TEST_RR, false};

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Clears the finding of every stored record before the tests run again.
void zero_err_field()
{
    // Bounded by MAX_SEGS as well as num_segs, so a count larger than the array never writes past
    // it.
    for (int i = 0; i < num_segs && i < MAX_SEGS; ++i)
        seg_list[i].err = 0;
}

void run_selected_checks()
{
    // err and the findings are cleared first because severities only ever rise by maximum. Without
    // this, a record flagged on the last redraw would keep its old level.
    zero_err_field();
    clear_findings();
    // Junction tests run first, then the segment tests, and xc last. Findings are stored in this
    // order, which is the report order and the RUN_ORDER of the JSON.
    if (junc_seg_len_rat)
        do_junc_seg_len_rat();
    if (junc_rad_rat)
        do_junc_rad_rat();
    if (junc_seg_rad_rat)
        do_junc_seg_rad_rat();
    if (junc_unconnected)
        junc_connect_test();
    // One call covers all three segment tests, and it runs when any of them is selected.
    if (seg_radius || seg_length || rad_ratio)
        process_segment_tests();
    if (extra_checks)
        run_extra_checks();
}

// Writes ch 79 times and a newline; nothing when no stream is given.
void divider_line(FILE* filepoint, char ch)
{
    if (filepoint == nullptr)
        return;
    // Room for 79 characters, the newline and the terminator, so the line goes out in one fputs.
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
    // A record at 1 (warning) given 2 rises to 2; given 0 it stays at 1.
    if (tests_ok > *tests_max)
        *tests_max = tests_ok;
}

const char* check_test_name(check_test test)
{
    return test >= 0 && test < NUM_CHECK_TESTS ? CHECK_TEST_NAMES[test] : "";
}

const char* check_rule_name(check_rule rule)
{
    return rule >= 0 && rule < NUM_CHECK_RULES ? CHECK_RULE_NAMES[rule] : "";
}

void check_value_names(check_test test, check_rule rule, const char* names[3])
{
    // A real xc rule wins over the test; otherwise the test's row is used, and when neither is in
    // range all three names are null. TEST_XC with RULE_NEAR_END gives distance, length, end;
    // TEST_JL with RULE_NONE gives length, other_length, ratio.
    const value_names* v = &RULE_VALUE_NAMES[RULE_NONE];
    if (rule > RULE_NONE && rule < NUM_CHECK_RULES)
        v = &RULE_VALUE_NAMES[rule];
    else if (test >= 0 && test < NUM_CHECK_TESTS)
        v = &TEST_VALUE_NAMES[test];
    for (int k = 0; k < 3; k++)
        names[k] = v->names[k];
}

const check_finding* last_findings(size_t* count)
{
    *count = FINDINGS.list.size();
    // The pointer is invalidated by the next note or clear, since both change the vector.
    return FINDINGS.list.data();
}

bool finding_marks(const check_finding& f, long i)
{
    if (f.record == i)
        return true;
    // Relies on the enum order: crossing, duplicate, near-end and close-wires are the four rules
    // right after RULE_NONE. A rule inserted among them would be counted as marking its other
    // segment.
    return f.other == i && f.test == TEST_XC && f.rule > RULE_NONE && f.rule <= RULE_CLOSE_WIRES;
}

const check_not_run* last_tests_not_run(size_t* count)
{
    *count = FINDINGS.not_run.size();
    return FINDINGS.not_run.data();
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
    note_rule_finding(RULE_NONE, record, other, severity, v0, v1, v2);
}

void note_rule_finding(check_rule rule, long record, long other, int16_t severity, double v0, double v1,
                       double v2)
{
    check_finding f;
    f.test = FINDINGS.test;
    f.rule = rule;
    f.from_table = FINDINGS.from_table;
    f.severity = severity;
    // record and other arrive as long and are stored as 32-bit values.
    f.record = static_cast<int32_t>(record);
    f.other = static_cast<int32_t>(other);
    f.values[0] = v0;
    f.values[1] = v1;
    f.values[2] = v2;
    FINDINGS.list.push_back(f);
}

void note_not_run(check_test test, check_rule rule, const char* reason)
{
    // Only the reason pointer is stored, so the string must stay alive until the next
    // clear_findings, as a constant such as NO_POSITIVE_FREQUENCY does.
    FINDINGS.not_run.push_back(check_not_run{test, rule, reason});
}

void clear_findings()
{
    FINDINGS.list.clear();
    FINDINGS.not_run.clear();
}

bool highest_frequency(double* freq, float* lambda)
{
    // A num_freqs outside 1..MAX_FREQS means there is no usable list.
    if (num_freqs < 1 || num_freqs > MAX_FREQS)
        return false;
    const double f = freqlist[num_freqs - 1];
    // Written as !(f > 0.0) so that NaN, which fails every comparison, is refused too.
    if (!(f > 0.0) || !std::isfinite(f))
        return false;
    // 300 divided by the frequency in MHz gives the wavelength in metres: 14.2 MHz gives about
    // 21.13 m. A tiny positive f can overflow the float to infinity, which the next test catches.
    const float l = static_cast<float>(300.0 / f);
    if (!std::isfinite(l) || !(l > 0.0f))
        return false;
    *freq = f;
    *lambda = l;
    return true;
}

bool is_wire_index(long index)
{
    return index >= 0 && index < num_segs && index < MAX_SEGS && seg_list[index].type == 0;
}

long wire_index_of(long number)
{
    // The sign of the number is dropped and the 1-based number becomes a 0-based index, so -5 and
    // 5 both give 4 when record 4 is a wire. A number of 0 or beyond MAX_WIRE_CONN, a patch, or a
    // missing record gives -1.
    const long n = std::labs(number);
    if (n < 1 || n > MAX_WIRE_CONN)
        return -1;
    return is_wire_index(n - 1) ? n - 1 : -1;
}

void write_section_head(const char* const* lines, size_t num_lines)
{
    // Without a report stream the whole section is skipped silently.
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
    // Flushing after each section makes a failed write show up, and get told, at the section where
    // it happened.
    if (antview_err_fp != nullptr && (std::fflush(antview_err_fp) != 0 || std::ferror(antview_err_fp)))
        tell_report_write_failure();
}
