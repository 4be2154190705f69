// Modelling-guideline checks: the individual segment tests, the junction and
// connection tests, the severities they leave in err, the error report, and
// the batch check that runs them all once without a screen.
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
    NUM_CHECK_TESTS,
};

// One finding, with the numbers of its report entry.
struct check_finding {
    check_test test;
    bool from_table;      // found through the listing's multiple-wire junction table
    int16_t severity;     // 1 warning, 2 error
    int32_t record;       // index into seg_list of the segment marked
    int32_t other;        // the segment it was compared with (jl, jr), else -1
    // rr, js: length, radius, length/radius; sl: length, lambda/10, lambda/5;
    // sr: lambda, radius, lambda/radius; jl, jr: the value of the record, of
    // the other segment, and big/small; jc: none.
    double values[3];
};

// The command that selects a test ("rr" ... "jc").
const char* check_test_name(check_test test);
// The findings of the last run_selected_checks, in the order the report
// gives them; the array stays valid until the checks run again.
const check_finding* last_findings(size_t* count);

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
// After the start-up log: runs all seven tests exactly as one redraw with every
// test selected, writes the summary line and returns the exit code (0 clean,
// EXIT_CHECK_WARNINGS, EXIT_CHECK_ERRORS, or EXIT_CHECK_NO_GEOMETRY when the
// listing holds nothing to check).
int run_batch_check();
