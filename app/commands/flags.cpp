// Display and test selection flags: written by the command loop, read by the
// redraw and the checks. Each holds 0 or 1.
#include "commands.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

int16_t grid_on = 1;
int16_t markers_on = 0;
int16_t tags_on = 0;
int16_t numbers_on = 0;
int16_t seg_3d = 0;
int16_t curr_on = 0;
double shown_current_freq = 0.0;
int16_t readable_on = 0;
int16_t patch_squares_on = 0;

// Test selection flags: each one that is 1 picks a check. false_test_flags and select_every_test
// set them together.
int16_t rad_ratio = 0;
int16_t seg_radius = 0;
int16_t seg_length = 0;
int16_t junc_unconnected = 0;
int16_t junc_seg_len_rat = 0;
int16_t junc_rad_rat = 0;
int16_t junc_seg_rad_rat = 0;
int16_t extra_checks = 0;

int16_t save_flag = 0;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void false_test_flags()
{
    // Along with every test flag, this also clears curr_on, a display flag, so clearing the tests
    // also turns the current display off.
    rad_ratio = 0;
    seg_length = 0;
    seg_radius = 0;
    curr_on = 0;
    junc_unconnected = 0;
    junc_seg_len_rat = 0;
    junc_rad_rat = 0;
    junc_seg_rad_rat = 0;
    extra_checks = 0;
}

void select_every_test()
{
    // Clearing first also leaves curr_on and extra_checks at 0. Of the test flags, only
    // extra_checks stays off after this.
    false_test_flags();
    rad_ratio = 1;
    seg_length = 1;
    seg_radius = 1;
    junc_unconnected = 1;
    junc_seg_len_rat = 1;
    junc_rad_rat = 1;
    junc_seg_rad_rat = 1;
}

void reset_flags()
{
    grid_on = 1;
    markers_on = 0;
    tags_on = 0;
    numbers_on = 0;
    seg_3d = 0;
    readable_on = 0;
    patch_squares_on = 0;
    // This clears the test flags and curr_on. shown_current_freq is a value rather than a 0/1 flag
    // and goes back to 0.0 below.
    false_test_flags();
    shown_current_freq = 0.0;
    save_flag = 0;
}
