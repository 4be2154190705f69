// Modelling-guideline checks: the individual segment tests, the junction and
// connection tests, the severities they leave in err, the error report, and
// the batch check that runs them all once without a screen.
#pragma once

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
