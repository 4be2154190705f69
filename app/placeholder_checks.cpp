// PLACEHOLDER until the modelling-guideline checks land; delete this file then.
#include "checks.h"

void zero_err_field() {}
void divider_line(FILE*, char) {}
void tests_ok_max(int16_t*, int16_t) {}
void process_segment_tests() {}
void rad_ratio_test(int16_t, int16_t*, int16_t, int16_t) {}
void seg_length_test(int16_t, int16_t*) {}
void seg_radius_test(int16_t, int16_t*) {}
void do_junc_seg_len_rat() {}
void do_junc_rad_rat() {}
void do_junc_seg_rad_rat() {}
void process_junc_seg_len_rat() {}
void process_junc_rad_rat() {}
void process_junc_seg_rad_rat() {}
void process_junc_seg_len_rat2(const int16_t*) {}
void process_junc_rad_rat2(const int16_t*) {}
void process_junc_seg_rad_rat2(const int16_t*) {}
void junc_connect_test() {}
