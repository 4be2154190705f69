// Modelling-guideline checks: the individual segment tests, the junction and
// connection tests, the extra group of geometry, source and patch rules, the
// severities they leave in err, the error report, and the batch check that
// runs them once without a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ----------------------------------------------------------------------------
// Shared by all tests (checks_common.cpp)
// ----------------------------------------------------------------------------

void zero_err_field();
// Clears every err, then runs the selected junction tests (length ratio,
// radius ratio, length to radius, unconnected) and the selected segment
// tests: the checking part of every redraw, and of the batch check.
void run_selected_checks();
void divider_line(FILE* filepoint, char ch);
void tests_ok_max(int16_t* tests_max, int16_t tests_ok);

// ----------------------------------------------------------------------------
// Findings of the last run of the checks (checks_common.cpp)
// ----------------------------------------------------------------------------

// The tests, each named by the command that selects it.
enum check_test : int16_t {
    TEST_RR,   // segment length to radius ratio
    TEST_SL,   // segment length against the wavelength
    TEST_SR,   // wavelength against the wire radius
    TEST_JL,   // length ratio of segments that meet
    TEST_JR,   // radius ratio of segments that meet
    TEST_JS,   // length to radius ratio of junction segments
    TEST_JC,   // unconnected segment ends
    TEST_XC,   // the extra group: crossings, near ends, close wires, ground,
               // sources and patch size
    NUM_CHECK_TESTS,
};

// The rule of the extra group (xc) behind a finding; RULE_NONE for the
// findings of the other tests.
enum check_rule : int16_t {
    RULE_NONE,
    RULE_CROSSING,          // segments that pass through or along each other
    RULE_DUPLICATE,         // two segments with the same two ends
    RULE_NEAR_END,          // a free end close to another wire, not joined
    RULE_CLOSE_WIRES,       // surfaces closer than the sum of the radii
    RULE_BELOW_GROUND,      // a segment or patch below z = 0 over a ground
    RULE_SOURCE_FREE_END,   // a voltage source on a segment with a free end
    RULE_SOURCE_JUNCTION,   // a voltage source on a junction segment
    RULE_SOURCE_NEIGHBOUR,  // a voltage source next to another length or radius
    RULE_PATCH_SIZE,        // a patch larger than 0.04 square wavelengths
    NUM_CHECK_RULES,
};

// One finding, with the numbers of its report entry.
struct check_finding {
    check_test test;
    check_rule rule;      // the xc rule, RULE_NONE for the other tests
    bool from_table;      // found through the listing's multiple-wire junction table
    int16_t severity;     // 1 warning, 2 error
    int32_t record;       // index into seg_list of the segment (or patch) marked
    int32_t other;        // the segment it was compared with (jl, jr; the xc
                          // pair rules, which mark both; the neighbour of a
                          // source), else -1
    // rr, js: length, radius, length/radius; sl: length, lambda/10, lambda/5;
    // sr: lambda, radius, lambda/radius; jl, jr: the value of the record, of
    // the other segment, and big/small; jc: none. xc: see check_value_names.
    double values[3];
};

// The command that selects a test ("rr" ... "xc").
const char* check_test_name(check_test test);
// The name of an xc rule ("crossing", "near-end", ...), "" for RULE_NONE.
const char* check_rule_name(check_rule rule);
// The names of the three values of a finding of test and rule, for machine
// output: null where a value means nothing.
void check_value_names(check_test test, check_rule rule, const char* names[3]);
// The findings of the last run_selected_checks, in the order the report
// gives them; the array stays valid until the checks run again.
const check_finding* last_findings(size_t* count);
// True when the finding marks record i: its own record, and also the other
// segment of an xc pair rule (crossing, duplicate, near end, close wires).
// The other segment of a jl or jr pair, or next to a source, is not marked
// by it (a jl or jr pair is found again from the other side).
bool finding_marks(const check_finding& f, long i);

// A test of the last run (or one rule of it) that could not do its work.
struct check_not_run {
    check_test test;
    check_rule rule;      // RULE_NONE: the whole test
    const char* reason;   // in the summary's words, e.g. "no positive frequency in the listing"
};
// The tests of the last run_selected_checks that could not run, in the order
// they were run.
const check_not_run* last_tests_not_run(size_t* count);

// ----------------------------------------------------------------------------
// Individual segment tests (segment_tests.cpp)
// ----------------------------------------------------------------------------

void process_segment_tests();
void rad_ratio_test(int16_t i, int16_t* rad_ok, int16_t etwk, int16_t junction);
void seg_length_test(int16_t i, int16_t* sl_ok);
void seg_radius_test(int16_t i, int16_t* sr_ok);

// ----------------------------------------------------------------------------
// Junction and connection tests (junction_tests.cpp)
// ----------------------------------------------------------------------------

void do_junc_seg_len_rat();
void do_junc_rad_rat();
void do_junc_seg_rad_rat();
void process_junc_seg_len_rat();
void process_junc_rad_rat();
void process_junc_seg_rad_rat();
void process_junc_seg_len_rat2(const int16_t* junc_segs);
void process_junc_rad_rat2(const int16_t* junc_segs);
void process_junc_seg_rad_rat2(const int16_t* junc_segs);
void junc_connect_test();

// ----------------------------------------------------------------------------
// Batch check (batch_check.cpp)
// ----------------------------------------------------------------------------

// Before the listing is scanned: when no report file was named, the report
// head is held in a temporary file so that it can follow the start-up log on
// standard output. Returns false when no temporary file can be had.
bool begin_batch_report();
// What a batch check runs and how it tells the result.
struct batch_request {
    uint32_t tests;    // bit (1 << test) for every test to run
    FILE* json_out;    // null: the summary line on standard output; else the
                       // result as JSON on this stream instead
};
// The seven tests of a plain --check, as bits of batch_request::tests.
constexpr uint32_t GUIDELINE_TESTS = (1u << TEST_XC) - 1u;
// The bit of one test.
constexpr uint32_t test_bit(check_test test)
{
    return 1u << static_cast<unsigned>(test);
}

// After the start-up log: runs the requested tests exactly as one redraw
// with them selected, writes the summary line (or the JSON) and returns the
// exit code (0 clean, EXIT_CHECK_WARNINGS, EXIT_CHECK_ERRORS, or
// EXIT_CHECK_NO_GEOMETRY when the listing holds nothing to check).
int run_batch_check(const batch_request& request);

// ----------------------------------------------------------------------------
// Extra group (extra_checks.cpp, wire_pairs.cpp)
// ----------------------------------------------------------------------------

// Runs every rule of the xc group over the model and writes its section.
void run_extra_checks();
