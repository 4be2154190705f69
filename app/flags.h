// Display and test selection flags: written by the command loop, read by the
// redraw and the checks. Each holds 0 or 1.
#pragma once

#include <cstdint>

extern int16_t grid_on;
extern int16_t markers_on;
extern int16_t tags_on;
extern int16_t numbers_on;
extern int16_t seg_3d;
extern int16_t curr_on;

extern int16_t rad_ratio;
extern int16_t seg_radius;
extern int16_t seg_length;
extern int16_t junc_unconnected;
extern int16_t junc_seg_len_rat;
extern int16_t junc_rad_rat;
extern int16_t junc_seg_rad_rat;

extern int16_t save_flag;

// Switches every test and the current colouring off.
void false_test_flags();
// Selects all seven tests (current colouring off), as the batch check runs them.
void select_every_test();
// Puts every flag back to its program-start value (tests use it).
void reset_flags();
