// Modelling-guideline checks: the individual segment tests, the junction and
// connection tests, the severities they leave in err, and the error report.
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
